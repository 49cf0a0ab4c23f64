#include "uPreviewPane.h"

#include "app/uImgLine.h"
#include "app/uLayoutLines.h"
#include "app/uPreviewFields.h"
#include "app/uPreviewImage.h"
#include "render/uBlankImitation.h"
#include "render/uCompose.h"

#include "app/uAppGuard.h"
#include "app/uDialogs.h"
#include "store/uBackData.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

const QString TPreviewPane::HintZoom = QStringLiteral("Коліщатком миші можна налаштувати масштаб відображення");
const QString TPreviewPane::BackDataFilter = QStringLiteral("Файли даних задньої сторінки (*.bdf)|*.bdf");
const QString TPreviewPane::HintClickFields = QStringLiteral("Клацніть по додатку, аби показати/сховати поля введення");

namespace {

/// The preview's zoom moves in steps of 0.05, from 3 of them (0.15) to 60 (3.0).
constexpr int StepsPerUnit = 20;
constexpr int MinZoomSteps = 3;
constexpr int MaxZoomSteps = 60;

/// The zoom of a whole number of steps, and back.
double ZoomOfSteps(int steps)
{
  return double(steps) / StepsPerUnit;
}
int StepsOfZoom(double zoom)
{
  return qRound(zoom * StepsPerUnit);
}

/// The room kept between the preview and what lies right of and below it.
constexpr int PreviewMargin = 8;

} // namespace

TPreviewPane::TPreviewPane(TClassDocument &document, QWidget *room) : QWidget(room), FDocument(document), FRoom(room)
{
  setObjectName(QStringLiteral("PanelPreview"));
  setAutoFillBackground(true);
  // The arrow keys move the selected layout line while the preview has the focus.
  setFocusPolicy(Qt::ClickFocus);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  move(0, PreviewMargin);

  ImgBlank = new TPreviewImage(this);
  ImgBlank->setObjectName(QStringLiteral("ImgBlank"));
  ImgPreview = new TPreviewImage(this);
  ImgPreview->setObjectName(QStringLiteral("ImgPreview"));
  ImgPreview->setTransparent(true);
  ImgPreview->setToolTip(HintZoom);
  ImgPreview->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ImgPreview, &TPreviewImage::clicked, this, &TPreviewPane::ContentClicked);
  connect(ImgPreview, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    if (!FDocument.BackSideShown())
      emit menuRequested(ImgPreview->mapToGlobal(pos));
  });

  FFields = new TPreviewFields(this);
  FDocument.SetBackData(FFields->BackData());
  FDocument.SetBackGenderIndex(FFields->GenderIndex());
  connect(FFields, &TPreviewFields::backDataEdited, this, [this] { FDocument.SetBackData(FFields->BackData()); });
  connect(FFields, &TPreviewFields::genderChanged, this,
          [this] { FDocument.SetBackGenderIndex(FFields->GenderIndex()); });

  FLayoutLines = std::make_unique<TLayoutLines>(FDocument.Layout(), FScreen, this);
  connect(FLayoutLines.get(), &TLayoutLines::lineMoved, this, [this] {
    FDocument.LayoutEdited(QStringLiteral("Переміщення лінії"));
    emit lineMoved();
  });

  connect(&FDocument, &TClassDocument::gradeChanged, this, [this] {
    RedrawBlankImitation();
    RedrawContent();
  });
  connect(&FDocument, &TClassDocument::classChanged, this, [this] {
    // Free lines typed for a pupil of the class before stay with it.
    if (FFieldsShown && !FDocument.BackSideShown()) {
      FFields->ShowDpaMemo(false);
      FFieldsShown = false;
    }
    FMemoPupil = -1;
  });
  connect(&FDocument, &TClassDocument::sideChanged, this, &TPreviewPane::SideChanged);
  connect(&FDocument, &TClassDocument::pupilChanged, this, &TPreviewPane::PupilChanged);
  connect(&FDocument, &TClassDocument::marksChanged, this, [this](int row) {
    if (row == FDocument.CurrentPupil())
      RedrawContent();
  });
  connect(&FDocument, &TClassDocument::layoutChanged, this, &TPreviewPane::LayoutChanged);
  for (auto changed : {&TClassDocument::fontsChanged, &TClassDocument::commonDataChanged,
                       &TClassDocument::extraRowsChanged, &TClassDocument::backDataChanged})
    connect(&FDocument, changed, this, &TPreviewPane::RedrawContent);
  room->installEventFilter(this);
  // The wheel and the arrow keys anywhere in the window.
  qApp->installEventFilter(this);
}

TPreviewPane::~TPreviewPane()
{
  qApp->removeEventFilter(this);
  // The line images work on the document's layout: they go first.
  FLayoutLines.reset();
}

TImgLine *TPreviewPane::ImgLineOf(const TLayoutLine *line) const
{
  return FLayoutLines->ImgLineOf(line);
}

TImgLine *TPreviewPane::ActiveLine() const
{
  return FLayoutLines->ActiveLine();
}

bool TPreviewPane::LineVisible(const TLayoutLine *line) const
{
  return FLayoutLines->LineVisible(line);
}

void TPreviewPane::CreateLines()
{
  FLayoutLines->Create();
  // The in-place fields lie over the lines.
  FFields->Raise();
}

bool TPreviewPane::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FRoom && event->type() == QEvent::Resize && FFitted)
    Refit();
  if (watched == window() && event->type() == QEvent::Show && !FScreenFollowed && window()->windowHandle()) {
    FScreenFollowed = true;
    connect(window()->windowHandle(), &QWindow::screenChanged, this,
            [this] { RunGuarded(window(), [this] { ScreenChanged(); }); });
  }
  auto *widget = qobject_cast<QWidget *>(watched);
  if (!widget || widget->window() != window())
    return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyRelease) {
    // The window sees the keys before its controls; a release reaches the
    // filter once per widget it travels through, so take it at the focus.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    if (widget == focus)
      FLayoutLines->KeyReleased(static_cast<QKeyEvent *>(event));
  }
  if (event->type() == QEvent::Wheel && FFitted) {
    // The wheel over any part of the window zooms the preview. The same turn
    // travels up from the widget under the mouse to its parents: zoom once,
    // and leave the event to them.
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(FLastWheel == event && FLastWheelTime == wheel->timestamp())) {
      FLastWheel = event;
      FLastWheelTime = wheel->timestamp();
      const int delta = wheel->angleDelta().y();
      RunGuarded(window(), [this, delta] {
        if (delta < 0)
          WheelDown();
        else if (delta > 0)
          WheelUp();
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}

QSize TPreviewPane::SizeToPage()
{
  const QSize page = BlankImageSize(FDocument.Layout(), FScreen);
  resize(page);
  ImgBlank->setGeometry(0, 0, page.width(), page.height());
  ImgPreview->setGeometry(0, 0, page.width(), page.height());
  return page;
}

double TPreviewPane::FittedZoom() const
{
  const QSize room(FRoom->width() - x() - PreviewMargin, FRoom->height() - y() - PreviewMargin);
  int steps = MaxZoomSteps;
  while (steps > MinZoomSteps) {
    const QSize page = BlankImageSize(FDocument.Layout(), ScreenDevice(ZoomOfSteps(steps)));
    if (page.width() <= room.width() && page.height() <= room.height())
      break;
    --steps;
  }
  return ZoomOfSteps(steps);
}

void TPreviewPane::Fit()
{
  // A maximized window may not have its final size yet (the window manager
  // gives it later): the preview is fitted again whenever its room changes.
  FZoomMax = FittedZoom();
  FZoomSteps = 0;
  SetZoom(FZoomMax);
  FFitted = true;
  ResetPreviewImages();
}

void TPreviewPane::ScreenChanged()
{
  // The window went to another screen, which may have more pixels to a
  // point: the pictures are made anew in its pixels, at the zoom chosen.
  if (!FFitted)
    return;
  FZoomMax = FittedZoom();
  SetZoomSteps(std::clamp(FZoomSteps, 0, StepsOfZoom(FZoomMax) - MinZoomSteps));
}

void TPreviewPane::Refit()
{
  FZoomMax = FittedZoom();
  const int fit = StepsOfZoom(FZoomMax);
  const int steps = std::clamp(FZoomSteps, 0, fit - MinZoomSteps);
  if (fit - steps == StepsOfZoom(FScreen.ZoomFactor)) {
    FZoomSteps = steps;
    return;
  }
  SetZoomSteps(steps);
}

void TPreviewPane::SetZoom(double zoom)
{
  FScreen = ScreenDevice(zoom);
  SizeToPage();
  FFields->ApplyZoom(FScreen.ZoomFactor);
  FLayoutLines->RepositionAll();
}

void TPreviewPane::SetZoomSteps(int steps)
{
  FZoomSteps = steps;
  SetZoom(ZoomOfSteps(StepsOfZoom(FZoomMax) - FZoomSteps));
  ResetPreviewImages();
  RedrawContent();
}

void TPreviewPane::WheelDown()
{
  // The zoom stops at three steps above nothing.
  if (StepsOfZoom(FScreen.ZoomFactor) <= MinZoomSteps)
    return;
  SetZoomSteps(FZoomSteps + 1);
}

void TPreviewPane::WheelUp()
{
  if (FZoomSteps == 0)
    return;
  SetZoomSteps(FZoomSteps - 1);
}

void TPreviewPane::SetBlankShown(bool shown)
{
  FBlankShown = shown;
  ImgBlank->setVisible(shown);
  ImgPreview->setTransparent(shown);
  ShowLayoutLines();
}

void TPreviewPane::ShowLayoutLines()
{
  const bool back = FDocument.BackSideShown();
  const int grade = GradeIndex(FDocument.Grade());
  FLayoutLines->ShowBack(back && FBlankShown, grade);
  FLayoutLines->ShowFront(FBlankShown && !back, grade);
}

void TPreviewPane::ResetPreviewImages()
{
  ImgPreview->resetPicture();
  RedrawBlankImitation();
  if (!FDocument.BackSideShown()) {
    QPainter canvas(&ImgPreview->picture());
    canvas.setRenderHint(QPainter::TextAntialiasing);
    ComposeCommonBlock(canvas, FScreen, FDocument.Layout(), FDocument.Fonts(), FDocument.CommonData(),
                       GradeIndex(FDocument.Grade()));
    ImgPreview->update();
  }
}

void TPreviewPane::RedrawBlankImitation()
{
  SizeToPage();
  if (!ImgPreview->pictureFits())
    ImgPreview->resetPicture();
  if (!ImgBlank->pictureFits())
    ImgBlank->resetPicture();
  const bool back = FDocument.BackSideShown();
  const int grade = GradeIndex(FDocument.Grade());
  FLayoutLines->ShowFront(false, grade);
  FLayoutLines->ShowBack(back && FBlankShown, grade);
  const TFieldPlaces places = ::RedrawBlankImitation(ImgBlank->picture(), FScreen, FDocument.Layout(), grade, back);
  if (!back)
    FLayoutLines->ShowFront(FBlankShown, grade);
  FFields->Place(places);
  ImgBlank->update();
}

void TPreviewPane::TakeOutcome(const TSpreadOutcome &outcome)
{
  if (!outcome.PupilComposed)
    return;
  FDpaState = outcome.DpaState;
  ImgPreview->setToolTip(FDpaState == 0 ? HintZoom : HintClickFields);
}

void TPreviewPane::RedrawContent()
{
  ImgPreview->resetPicture();
  const bool back = FDocument.BackSideShown();
  {
    QPainter canvas(&ImgPreview->picture());
    canvas.setRenderHint(QPainter::TextAntialiasing);
    const TSpreadInput spread = FDocument.SpreadInput();
    const TBackSideInput backSide = FDocument.BackInput();
    TakeOutcome(ComposePage(canvas, FScreen, back ? TPageContent{nullptr, &backSide} : TPageContent{&spread, nullptr}));
  }
  ImgPreview->update();
  FFields->ShowGender(back);
}

void TPreviewPane::SideChanged(bool back)
{
  const int grade = GradeIndex(FDocument.Grade());
  if (FFieldsShown) {
    // What was open on the side left closes.
    if (back) {
      StoreDpaMemo();
      FFields->ShowDpaMemo(false);
    } else {
      FFields->ShowBackFields(false, grade);
    }
    FFieldsShown = false;
  }
  ImgPreview->setToolTip(back ? HintClickFields : HintZoom);
  ImgPreview->setContextMenuPolicy(back ? Qt::PreventContextMenu : Qt::CustomContextMenu);
  ShowLayoutLines();
  RedrawBlankImitation();
  RedrawContent();
}

void TPreviewPane::ContentClicked()
{
  FLayoutLines->SelectLine(nullptr);
  if (FDocument.BackSideShown()) {
    FFieldsShown = !FFieldsShown;
    FFields->ShowBackFields(FFieldsShown, GradeIndex(FDocument.Grade()));
    if (!FFieldsShown)
      RedrawContent();
  } else if (FDpaState != 0) {
    FFieldsShown = !FFieldsShown;
    if (FFieldsShown) {
      ShowDpaMemoOfSelected();
    } else {
      StoreDpaMemo();
      FFields->ShowDpaMemo(false);
      RedrawContent();
    }
  }
}

void TPreviewPane::PupilChanged()
{
  FLayoutLines->SelectLine(nullptr);
  const bool memoOpen = !FDocument.BackSideShown() && FFieldsShown;
  if (memoOpen)
    StoreDpaMemo();
  RedrawContent();
  if (!memoOpen)
    return;
  if (FDpaState != 0) {
    ShowDpaMemoOfSelected();
  } else {
    // The new pupil's spread has its attestation rows from the workbook.
    FFields->ShowDpaMemo(false);
    FFieldsShown = false;
  }
}

void TPreviewPane::ShowDpaMemoOfSelected()
{
  // The selected pupil's own free lines; nothing when the spread printed none.
  FMemoPupil = FDocument.CurrentPupil();
  const TPupil *pupil = FDocument.SelectedPupil();
  FFields->SetDpaLines(pupil && FDpaState == 2 ? pupil->DpaMarks : QStringList());
  FFields->ShowDpaMemo(true);
}

void TPreviewPane::StoreDpaMemo()
{
  // The lines belong to the pupil they were typed for.
  FDocument.SetDpaMarks(FMemoPupil, FFields->DpaLines());
  FMemoPupil = -1;
}

void TPreviewPane::OpenBackData()
{
  TFileDlg dialog;
  dialog.Filter = BackDataFilter;
  dialog.MustExist = false;
  if (Dialogs::executeOpen(window(), dialog))
    LoadBackData(dialog.FileName);
}

void TPreviewPane::LoadBackData(const QString &fileName)
{
  FFields->SetBackData(ReadBackDataFile(fileName));
  RedrawContent();
}

void TPreviewPane::SaveBackData()
{
  TFileDlg dialog;
  dialog.Filter = BackDataFilter;
  dialog.DefaultExt = QStringLiteral("bdf");
  dialog.ConfirmOverwrite = false;
  if (Dialogs::executeSave(window(), dialog))
    WriteBackDataFile(dialog.FileName, FDocument.BackData());
}

void TPreviewPane::LayoutChanged()
{
  // The page's size may have changed.
  Refit();
  FLayoutLines->RepositionAll();
  ResetPreviewImages();
  RedrawContent();
}
