#pragma once

#include "print/uClassDocument.h"
#include "render/MyCanvasUtils.h"

#include <QString>
#include <QWidget>

#include <memory>

class TImgLine;
class TLayoutLine;
class TLayoutLines;
class TPreviewFields;
class TPreviewImage;
struct TSpreadOutcome;

/**
 * The preview: the grey imitation of the blank under the composed text of
 * the side shown, the layout lines to drag, and the fields typed in place
 * (the back side's texts, the free attestation lines of a pupil). It
 * follows the class document: each change redraws what it touches. The zoom
 * fits the page into the room the pane's parent gives it; the wheel's steps
 * count down from there.
 */
class TPreviewPane : public QWidget
{
  Q_OBJECT
public:
  /// The hints of the content image.
  static const QString HintZoom, HintClickFields;

  /// The pane lies in `room`, whose size it fits the page into.
  TPreviewPane(TClassDocument &document, QWidget *room);
  ~TPreviewPane() override;

  /// The preview's screen: its pixels per inch and the zoom.
  const TMmDevice &Screen() const { return FScreen; }
  /// The zoom at which the page fits the room (fitted by Fit and again
  /// whenever the room changes); the wheel's steps count down from it.
  double ZoomMax() const { return FZoomMax; }
  /// The wheel's steps below ZoomMax.
  int ZoomSteps() const { return FZoomSteps; }
  /// Fits the page into the room, with no steps below; from then on the
  /// preview follows the room's size.
  void Fit();
  /// One step of the wheel: smaller (down) or larger (up).
  void WheelDown();
  void WheelUp();

  /// The layout lines on the preview, their images and the selected one.
  TLayoutLines &LayoutLines() const { return *FLayoutLines; }
  TImgLine *ImgLineOf(const TLayoutLine *line) const;
  TImgLine *ActiveLine() const;
  bool LineVisible(const TLayoutLine *line) const;
  /// Makes the images of the layout lines (once, at start-up).
  void CreateLines();

  /// The fields typed in place.
  TPreviewFields &Fields() const { return *FFields; }
  /// Whether the fields of the side shown are open (the back side's texts,
  /// or the free attestation lines of the spread).
  bool FieldsShown() const { return FFieldsShown; }
  /// What the last spread put into its attestation rows: 0 rows from the
  /// workbook, 1 nothing, 2 the pupil's free lines.
  int DpaState() const { return FDpaState; }
  /// A click on the content: the fields open or close.
  void ContentClicked();

  /// The grey imitation of the blank and its lines shown or not.
  void SetBlankShown(bool shown);
  bool BlankShown() const { return FBlankShown; }

  /// The back side's texts from a file (asked for), from that file, and
  /// into a file (asked for).
  static const QString BackDataFilter;
  void OpenBackData();
  void LoadBackData(const QString &fileName);
  void SaveBackData();

  /// Redraws the blank's imitation and the common block.
  void ResetPreviewImages();
  void RedrawBlankImitation();
  /// Recomposes the side shown.
  void RedrawContent();

signals:
  /// The preview's menu is asked for at that point of the screen.
  void menuRequested(const QPoint &globalPos);
  /// A layout line was moved on the preview.
  void lineMoved();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void SideChanged(bool back);
  void PupilChanged();
  void LayoutChanged();
  QSize SizeToPage();
  void SetZoom(double zoom);
  void SetZoomSteps(int steps);
  double FittedZoom() const;
  void Refit();
  void ScreenChanged();
  void ShowLayoutLines();
  void TakeOutcome(const TSpreadOutcome &outcome);
  void ShowDpaMemoOfSelected();
  void StoreDpaMemo();

  TClassDocument &FDocument;
  QWidget *FRoom;
  TMmDevice FScreen;
  double FZoomMax = 1.0;
  int FZoomSteps = 0;
  bool FFitted = false;
  bool FScreenFollowed = false;
  bool FBlankShown = true;
  bool FFieldsShown = false;
  int FDpaState = 0;
  /// The pupil the memo of free attestation lines was opened for (-1: none).
  int FMemoPupil = -1;
  /// The last turn of the wheel taken, as it travels up the widgets.
  const QEvent *FLastWheel = nullptr;
  quint64 FLastWheelTime = 0;
  TPreviewImage *ImgBlank = nullptr;
  TPreviewImage *ImgPreview = nullptr;
  TPreviewFields *FFields = nullptr;
  std::unique_ptr<TLayoutLines> FLayoutLines;
};
