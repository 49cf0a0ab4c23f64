#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>

class QKeyEvent;
class QWidget;
class TImgLine;
class TLayout;
class TLayoutLine;
struct TMmDevice;

/**
 * The layout lines on the preview: an image per layout item, the selected
 * line, dragging with the mouse and moving with the arrow keys.
 *
 * A move is done when the mouse lets go of a line it moved, or when an arrow
 * key is released: the layout is normalised (linked lines follow their
 * masters) and lineMoved() tells, so that the move becomes an undo step of
 * the class document.
 */
class TLayoutLines : public QObject
{
  Q_OBJECT
public:
  /// The lines will lie on `preview`, placed at the scale of `screen`;
  /// the layout, the screen device and the preview must outlive this object,
  /// which deletes the images it made.
  TLayoutLines(TLayout &layout, const TMmDevice &screen, QWidget *preview);
  ~TLayoutLines() override;

  /// Makes the 37 images (once); they start hidden.
  void Create();
  /// The images of the spread and of the back side, in the layout's order.
  const QList<TImgLine *> &FrontLines() const { return FFront; }
  const QList<TImgLine *> &BackLines() const { return FBack; }
  /// The image of a layout line (null before Create).
  TImgLine *ImgLineOf(const TLayoutLine *line) const { return FImages.value(line); }
  /// Whether a layout line is shown on the preview now.
  bool LineVisible(const TLayoutLine *line) const;

  /// Shows the spread's lines of `grade` when `shown`, hides them otherwise.
  void ShowFront(bool shown, int grade);
  /// The same for the back side's lines.
  void ShowBack(bool shown, int grade);
  /// Places every image anew, after the screen's scale changed.
  void RepositionAll();

  /// The selected line, or null.
  TImgLine *ActiveLine() const { return FActive; }
  /// Marks `line` as the selected one (null: none) and gives the preview the focus.
  void SelectLine(TImgLine *line);

  /// An arrow key let go: moves the selected line by a millimetre (0.2 mm
  /// up or down with Ctrl alone), within what its kind allows. Returns
  /// whether a line moved.
  bool KeyReleased(QKeyEvent *event);

signals:
  /// A line was moved and the layout normalised.
  void lineMoved();
  /// Another line was selected, or the selected one is moving.
  void activeLineChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool LineMouse(TImgLine *line, QEvent *event);
  void Moved();
  void Normalise();

  TLayout &FLayout;
  const TMmDevice &FScreen;
  QWidget *FPreview;
  QList<TImgLine *> FFront;
  QList<TImgLine *> FBack;
  QHash<const TLayoutLine *, TImgLine *> FImages;
  TImgLine *FActive = nullptr;

  /// Where a drag started: the mouse in the line's pixels and the line's position.
  struct TDragAnchor
  {
    QPoint Mouse;
    qint32 X = 0;
    double Y = 0.0;
  } FDrag;
};
