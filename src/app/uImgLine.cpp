/*
 * Draws a layout line on the preview as a small translucent widget. Two four-colour pictures are
 * built once on first use, turned see-through once, and stretched over the widget's rectangle.
 * Create picks the subclass from the line's kind. The constructor hooks the line's OnChanged
 * callback, so every change of the item moves the widget and renews its hint; the destructor
 * clears that callback. The geometry comes from the item's X, Y and length at the screen device's
 * scale.
 */
#include "uImgLine.h"

#include "layout/uLayoutLine.h"
#include "render/MyCanvasUtils.h"

#include <QLocale>
#include <QPainter>

namespace {

constexpr int PictureWidth = 300;
constexpr int PictureHeight = 9;

// The palette: index 0 white (made see-through when drawn), 1 light grey, 2 dark grey, 3 black;
// every pixel starts at 0.
QImage BlankPicture()
{
  QImage picture(PictureWidth, PictureHeight, QImage::Format_Indexed8);
  picture.setColorCount(4);
  picture.setColor(0, qRgb(255, 255, 255));
  picture.setColor(1, qRgb(190, 190, 190));
  picture.setColor(2, qRgb(51, 51, 51));
  picture.setColor(3, qRgb(0, 0, 0));
  picture.fill(0);
  return picture;
}

/// The picture as drawn: its white pixels see-through.
QImage SeeThrough(const QImage &picture)
{
  // ARGB32 gives each pixel its own alpha; only exact opaque white turns fully transparent.
  QImage shown = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < shown.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(shown.scanLine(y));
    for (int x = 0; x < shown.width(); ++x)
      if (row[x] == qRgb(255, 255, 255))
        row[x] = qRgba(0, 0, 0, 0);
  }
  return shown;
}

} // namespace

const QImage &TImgLine::LineBold()
{
  // Built once on first call; two light grey rows (4 and 5) across the full width.
  static const QImage picture = [] {
    QImage p = BlankPicture();
    for (int x = 0; x < PictureWidth; ++x) {
      p.setPixel(x, 4, 1);
      p.setPixel(x, 5, 1);
    }
    return p;
  }();
  return picture;
}

const QImage &TImgLine::LineBlackMarked()
{
  // A dark grey row 4 across the width, with black blocks 5 pixels wide and rows 2 to 6 high at
  // both ends (x 0–4 and 295–299).
  static const QImage picture = [] {
    QImage p = BlankPicture();
    for (int x = 0; x < PictureWidth; ++x)
      p.setPixel(x, 4, 2);
    for (int y = 2; y <= 6; ++y)
      for (int x = 0; x < 5; ++x) {
        p.setPixel(x, y, 3);
        p.setPixel(PictureWidth - 1 - x, y, 3);
      }
    return p;
  }();
  return picture;
}

TImgLine *TImgLine::Create(TLayoutLine *line, const TMmDevice &screen, QWidget *parent)
{
  // Plain and any value not listed fall through to the base class.
  switch (line->Kind()) {
  case TLineKind::LinkedX:
    return new TLinkedXImgLine(line, screen, parent);
  case TLineKind::LinkedY:
    return new TLinkedYImgLine(line, screen, parent);
  case TLineKind::Plain:
    break;
  }
  return new TImgLine(line, screen, parent);
}

TImgLine::TImgLine(TLayoutLine *line, const TMmDevice &screen, QWidget *parent)
    : QWidget(parent), FLine(line), FScreen(screen)
{
  setObjectName(line->Name());
  hide();
  setCursor(Qt::SizeAllCursor);
  setAttribute(Qt::WA_TranslucentBackground);
  // The callback captures this; the destructor resets it so the line never calls into a deleted
  // widget. The first ItemChanged places the widget at once, while it is still hidden.
  FLine->OnChanged = [this] { ItemChanged(); };
  ItemChanged();
}

TImgLine::~TImgLine()
{
  FLine->OnChanged = nullptr;
}

void TImgLine::ItemChanged()
{
  Reposition();
  setToolTip(HintText(FLine->X(), FLine->Y()));
}

void TImgLine::Reposition()
{
  // Shifted up 4 pixels so row 4 of the 9-pixel picture lies on Y: if Y maps to pixel 120, the top
  // is 116.
  setGeometry(MmToScreenX(FScreen, FLine->X()), MmToScreenY(FScreen, FLine->Y()) - 4, MmToScreenX(FScreen, FLine->L()),
              PictureHeight);
}

void TImgLine::SetMarked(bool marked)
{
  // An unchanged state skips the repaint.
  if (FMarked == marked)
    return;
  FMarked = marked;
  update();
}

QString TImgLine::HintText(int x, double y)
{
  // One decimal in the user's locale, padded on the left to 4 characters: 7.5 becomes " 7.5".
  const QString yText = QLocale().toString(y, 'f', 1).rightJustified(4, QLatin1Char(' '));
  return QStringLiteral("Зліва <b>%1</b> мм;<br>Зверху <b>%2</b> мм <p><p>Для переміщення використовуйте <b>мишу</b> "
                        "або <b>стрілки</b> клавіатури.<p>Для більш точного переміщення утримуйте <b>Ctrl</b> разом "
                        "зі стрілками.")
      .arg(x)
      .arg(yText);
}

void TImgLine::paintEvent(QPaintEvent *)
{
  // The picture is stretched to the control, so its row 4 lies on the line's Y.
  static const QImage bold = SeeThrough(LineBold());
  // Both see-through copies are made once and shared by every line.
  static const QImage marked = SeeThrough(LineBlackMarked());
  QPainter p(this);
  p.drawImage(rect(), FMarked ? marked : bold);
}

TLinkedXImgLine::TLinkedXImgLine(TLayoutLine *line, const TMmDevice &screen, QWidget *parent)
    : TImgLine(line, screen, parent)
{
  // Only the cursor differs here; LinkedX and LinkedY lines are told apart by their class when
  // they are dragged or moved with the keys.
  setCursor(Qt::SizeVerCursor);
}

TLinkedYImgLine::TLinkedYImgLine(TLayoutLine *line, const TMmDevice &screen, QWidget *parent)
    : TImgLine(line, screen, parent)
{
  setCursor(Qt::SizeHorCursor);
}
