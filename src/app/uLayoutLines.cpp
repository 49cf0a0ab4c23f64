/*
 * Owns the preview images of the layout lines and turns mouse and key input on them into layout
 * moves. Create builds one image per layout line, files it as front or back by side, and indexes
 * it by line. This object filters each image's mouse events: a press selects the image and anchors
 * a drag, each move writes a new position straight into the layout line (whose OnChanged moves the
 * image), and a release finishes. A finished move, by mouse or arrow key, normalises the layout
 * and emits lineMoved.
 */
#include "uLayoutLines.h"

#include "app/uAppGuard.h"
#include "app/uImgLine.h"
#include "layout/uLayout.h"
#include "render/MyCanvasUtils.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

TLayoutLines::TLayoutLines(TLayout &layout, const TMmDevice &screen, QWidget *preview)
    : FLayout(layout), FScreen(screen), FPreview(preview)
{
}

TLayoutLines::~TLayoutLines()
{
  // The images work on the layout's lines: they go while both still exist,
  // before the preview they lie on would take them.
  qDeleteAll(FFront + FBack);
}

void TLayoutLines::Create()
{
  // A second call does nothing.
  if (!FImages.isEmpty())
    return;
  for (TLayoutLine *item : FLayout.Lines()) {
    TImgLine *line = TImgLine::Create(item, FScreen, FPreview);
    line->installEventFilter(this);
    FImages.insert(item, line);
    (item->Side() != 0 ? FBack : FFront).append(line);
  }
}

bool TLayoutLines::LineVisible(const TLayoutLine *line) const
{
  const TImgLine *image = FImages.value(line);
  return image && !image->isHidden();
}

namespace {

bool BelongsToGrade(const TLayoutLine *line, int grade)
{
  // A Grades value of 3 shows the line for any grade; any other value shows it only for that
  // grade.
  return line->Grades() == 3 || line->Grades() == grade;
}

} // namespace

void TLayoutLines::ShowFront(bool shown, int grade)
{
  for (TImgLine *line : std::as_const(FFront))
    line->setVisible(shown && BelongsToGrade(line->Line(), grade));
}

void TLayoutLines::ShowBack(bool shown, int grade)
{
  for (TImgLine *line : std::as_const(FBack))
    line->setVisible(shown && BelongsToGrade(line->Line(), grade));
}

void TLayoutLines::RepositionAll()
{
  for (TImgLine *line : FFront + FBack)
    line->Reposition();
}

void TLayoutLines::SelectLine(TImgLine *line)
{
  // Unmarks every image first, so at most one is marked. Focusing the preview keeps a text field
  // from holding the focus, which would make KeyReleased ignore the arrows.
  for (TImgLine *each : FFront + FBack)
    each->SetMarked(false);
  FActive = line;
  if (line) {
    FPreview->setFocus();
    line->SetMarked(true);
  }
  emit activeLineChanged();
}

void TLayoutLines::Normalise()
{
  // The round trip through the dialog values applies the layout's rules, such as linked lines
  // taking their master's coordinate.
  FLayout.LayoutToDialog();
  FLayout.DialogToLayout();
}

void TLayoutLines::Moved()
{
  Normalise();
  emit lineMoved();
  emit activeLineChanged();
}

bool TLayoutLines::eventFilter(QObject *watched, QEvent *event)
{
  // Only the images' mouse presses, moves and releases are taken; other events pass on.
  if (auto *line = qobject_cast<TImgLine *>(watched)) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
        event->type() == QEvent::MouseButtonRelease)
      return LineMouse(line, event);
  }
  return QObject::eventFilter(watched, event);
}

bool TLayoutLines::LineMouse(TImgLine *line, QEvent *event)
{
  auto *mouse = static_cast<QMouseEvent *>(event);
  // In the image's own pixels.
  const QPoint pos = mouse->position().toPoint();
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    SelectLine(line);
    line->Dragging = mouse->button() == Qt::LeftButton;
    if (line->Dragging)
      FDrag = {pos, line->Line()->X(), line->Line()->Y()};
    return true;
  case QEvent::MouseMove:
    // Adding the image's position gives the mouse in preview pixels; less the grab offset this is
    // the new left edge, converted to mm. Example: image at x 100, grabbed at 20, mouse now at 25,
    // ScreenScaleX 4: (25+100−20)/4 = 26.25, so X becomes 26. For Y, the +4 undoes Reposition's
    // upward shift, so Y is the row the picture's line lies on.
    if (line->Dragging && pos != FDrag.Mouse) {
      // The mouse's place in the preview, less where it held the line.
      if (!qobject_cast<TLinkedXImgLine *>(line))
        line->Line()->SetX(RoundHalfEven((pos.x() + line->x() - FDrag.Mouse.x()) / FScreen.ScreenScaleX));
      if (!qobject_cast<TLinkedYImgLine *>(line))
        line->Line()->SetY(RoundHalfEven((pos.y() + line->y() - FDrag.Mouse.y() + 4) / FScreen.ScreenScaleY));
      emit activeLineChanged();
    }
    return true;
  case QEvent::MouseButtonRelease: {
    // A click that leaves the line where it was makes no move and no undo step.
    const bool moved = line->Dragging && (line->Line()->X() != FDrag.X || line->Line()->Y() != FDrag.Y);
    line->Dragging = false;
    if (moved)
      RunGuarded(FPreview, [this] { Moved(); });
    return true;
  }
  default:
    return false;
  }
}

namespace {

/// A widget the user types text into, where the arrow keys move the caret.
bool TakesText(const QWidget *widget)
{
  return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
         qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

bool TLayoutLines::KeyReleased(QKeyEvent *event)
{
  // Ignored with no selected line, on auto-repeat (a held key moves once, on release), or while a
  // text field has the focus.
  if (!FActive || event->isAutoRepeat() || TakesText(QApplication::focusWidget()))
    return false;
  // The keypad flag is dropped so keypad arrows behave the same. 0.2 applies only when Ctrl is the
  // sole modifier left; Ctrl+Shift steps 1.0.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const double step = modifiers == Qt::ControlModifier ? 0.2 : 1.0;
  const bool linkedX = qobject_cast<TLinkedXImgLine *>(FActive);
  const bool linkedY = qobject_cast<TLinkedYImgLine *>(FActive);
  TLayoutLine *line = FActive->Line();
  qint32 x = line->X();
  double y = line->Y();
  switch (event->key()) {
  case Qt::Key_Left:
    // Returning false leaves the key unused when the line's kind forbids the direction.
    if (linkedX)
      return false;
    // X always moves by a whole mm, with or without Ctrl.
    x -= 1;
    break;
  case Qt::Key_Right:
    if (linkedX)
      return false;
    x += 1;
    break;
  case Qt::Key_Up:
    if (linkedY)
      return false;
    y -= step;
    break;
  case Qt::Key_Down:
    if (linkedY)
      return false;
    y += step;
    break;
  default:
    return false;
  }
  line->SetX(x);
  line->SetY(y);
  RunGuarded(FPreview, [this] { Moved(); });
  return true;
}
