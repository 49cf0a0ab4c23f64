// The layout lines on the preview, driven with real mouse and key events:
// selecting, dragging, the arrow keys, undo and the unsaved-layout state.

#include "app/frmBlankSettings.h"
#include "app/frmMain.h"
#include "app/uImgLine.h"
#include "app/uLayoutLines.h"
#include "app/uPreviewPane.h"
#include "app/uSkin.h"
#include "app/uStatusPane.h"
#include "store/uAppPaths.h"
#include "store/uSettings.h"
#include "web/CommonNetUtils.h"

#include "TestFixture.h"
#include "TestSupport.h"
#include "uVersion.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestLayoutLines : public QObject
{
  Q_OBJECT

private:
  // Fresh for every test in init and handed to ResetWindowTest; the save tests also write their
  // layout files here and check for them afterwards.
  std::unique_ptr<QTemporaryDir> FFolder;
  // Created in init and destroyed in cleanup before the program folder override is cleared.
  // closingAndSavingRemembersTheLayout replaces it partway through to see what a new window loads.
  std::unique_ptr<TMainF> FMain;

  // Dereferences without a check, so it is valid only between init and cleanup.
  TMainF &Main() { return *FMain; }
  // Looks the line up in the document's layout and then asks the preview for its widget on each
  // call, so the result follows whatever widget the preview holds at that moment.
  TImgLine *Img(TLayoutItem item) { return Main().Preview().ImgLineOf(Main().Document().Layout().Line(item)); }
  TLayoutLine *Item(TLayoutItem item) { return Main().Document().Layout().Line(item); }

  /// A left-button drag of the line by (dx, dy) pixels, in small moves.
  void Drag(TImgLine *line, int dx, int dy)
  {
    // The press point is centred across the line and on row 4 of its 9 pixel rows (see
    // placementAndHint), which is the drawn line itself.
    const QPoint start(line->width() / 2, 4);
    // The line widget moves under the pointer during the drag, so a point fixed in the line's own
    // coordinates would drift. The start is therefore kept in the preview's coordinates, and every
    // target is mapped back from there.
    const QPoint startInPreview = line->mapToParent(start);
    QTest::mousePress(line, Qt::LeftButton, {}, start);
    // Step i reaches i/4 of the offset with integer division, so the last step lands exactly on
    // (dx, dy). For example, dx = 10 gives moves to 2, 5, 7 and 10.
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
      // The line moves under the mouse: the pointer's place is in the preview.
      const QPoint target = line->mapFromParent(startInPreview + QPoint(dx * i / steps, dy * i / steps));
      // A move with no button changing but the left one held, sent straight to the line, is how a
      // drag in progress looks to the widget.
      QMouseEvent move(QEvent::MouseMove, target, line->mapToGlobal(target), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(line, &move);
    }
    // The release goes to the same point on the line that was pressed.
    const QPoint end = line->mapFromParent(line->mapToParent(start));
    QTest::mouseRelease(line, Qt::LeftButton, {}, end);
  }

  // Only a release is sent, to the focused widget or to the window when nothing has focus. The
  // arrow tests check the line's new place right after this one event.
  void KeyUp(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
  {
    QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : FMain.get(), key, modifiers);
  }

private slots:
  void initTestCase() { PrepareWindowTests(); }

  void init()
  {
    // Set before the window is built so that every number it formats uses a comma separator: the
    // hints and status texts expect "22,0".
    QLocale::setDefault(UkrainianLocale());
    FFolder = std::make_unique<QTemporaryDir>();
    ResetWindowTest(*FFolder);
    FMain = std::make_unique<TMainF>();
    FMain->resize(1700, 900);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    // Key releases go to QApplication::focusWidget, which needs this window to be the active one.
    QApplication::setActiveWindow(FMain.get());
  }

  void cleanup()
  {
    // The window goes first, then the folder override and the locale are reset, so the next test
    // starts from the system locale.
    FMain.reset();
    SetProgramFolderOverride(QString());
    QLocale::setDefault(QLocale::system());
  }

  void picturesAsDrawn()
  {
    const QImage &bold = TImgLine::LineBold();
    // The plain line picture is 300 by 9 pixels with 8-bit depth. Rows 4 and 5 are grey and every
    // other row is white, checked at the left edge and in the middle.
    QCOMPARE(bold.size(), QSize(300, 9));
    QCOMPARE(bold.depth(), 8);
    for (int y = 0; y < 9; ++y) {
      const QRgb expected = (y == 4 || y == 5) ? qRgb(190, 190, 190) : qRgb(255, 255, 255);
      QCOMPARE(bold.pixel(0, y), expected);
      QCOMPARE(bold.pixel(150, y), expected);
    }
    const QImage &marked = TImgLine::LineBlackMarked();
    QCOMPARE(marked.size(), QSize(300, 9));
    // In the marked picture the middle row 4 is dark and row 5 is white. Black end marks fill rows
    // 2 to 6 at columns 0, 4, 295 and 299. The two white pixels checked last, column 5 on row 2
    // and row 1 at column 2, lie just outside a mark.
    QCOMPARE(marked.pixel(150, 4), qRgb(51, 51, 51));
    QCOMPARE(marked.pixel(150, 5), qRgb(255, 255, 255));
    for (int x : {0, 4, 295, 299})
      for (int y = 2; y <= 6; ++y)
        QCOMPARE(marked.pixel(x, y), qRgb(0, 0, 0));
    QCOMPARE(marked.pixel(5, 2), qRgb(255, 255, 255));
    QCOMPARE(marked.pixel(2, 1), qRgb(255, 255, 255));
  }

  void placementAndHint()
  {
    TImgLine *seria = Img(TLayoutItem::SeriaLine);
    QVERIFY(seria->isVisible());
    // Millimetres times the screen scale, rounded half to even. The 4 pixels taken off the top put
    // the widget's middle row onto the line's Y. With a scale of 4, for example, this gives x 120,
    // y 88 - 4 = 84 and width 40 (10 mm).
    QCOMPARE(seria->geometry(), QRect(RoundHalfEven(30 * Main().Preview().Screen().ScreenScaleX),
                                      RoundHalfEven(22 * Main().Preview().Screen().ScreenScaleY) - 4,
                                      RoundHalfEven(10 * Main().Preview().Screen().ScreenScaleX), 9));
    // Left is shown as a whole number and top with one decimal and the locale's comma.
    QVERIFY(seria->toolTip().startsWith(QStringLiteral("Зліва <b>30</b> мм;<br>Зверху <b>22,0</b> мм <p><p>")));
    // The cursor shows which way a line can go: both ways for SeriaLine, only up and down for
    // Fio2Line, only sideways for NumberLine.
    QCOMPARE(seria->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(Img(TLayoutItem::Fio2Line)->cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(Img(TLayoutItem::NumberLine)->cursor().shape(), Qt::SizeHorCursor);
    QVERIFY(qobject_cast<TLinkedXImgLine *>(Img(TLayoutItem::LeftLastLine)));
    QVERIFY(qobject_cast<TLinkedYImgLine *>(Img(TLayoutItem::MonthLine)));
  }

  void clicksWithoutMoveRecordNothing_data()
  {
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
  }

  // A click with either button and no movement selects and marks the line but puts nothing on the
  // undo stack and leaves it not dragging.
  void clicksWithoutMoveRecordNothing()
  {
    QFETCH(int, button);
    TImgLine *seria = Img(TLayoutItem::SeriaLine);
    QTest::mouseClick(seria, Qt::MouseButton(button), {}, QPoint(5, 4));
    QCOMPARE(Main().Preview().ActiveLine(), seria);
    QVERIFY(seria->Marked());
    QVERIFY(!Main().LayoutModified());
    QVERIFY((Main().Document().UndoStack().index() == 0));
    QVERIFY(!seria->Dragging);
    // The status label is filled later, so the test waits for idle before reading it.
    WaitIdle();
    QCOMPARE(Child<QLabel>(Main(), "StatusActiveLine")->text(),
             QStringLiteral("Активна линія - зліва: 30 мм; зверху: 22,0 мм"));
    // Another line takes the selection.
    QTest::mouseClick(Img(TLayoutItem::Fio1Line), Qt::LeftButton, {}, QPoint(5, 4));
    QVERIFY(!seria->Marked());
  }

  void draggingALinkedLineMovesOnlyItsFreeAxis()
  {
    TImgLine *number = Img(TLayoutItem::NumberLine);
    // NumberLine's Y is taken before the drag to show that the upward part of the move is dropped.
    const double y = Item(TLayoutItem::NumberLine)->Y();
    Drag(number, RoundHalfEven(5 * Main().Preview().Screen().ScreenScaleX),
         -RoundHalfEven(6 * Main().Preview().Screen().ScreenScaleY));
    // Starts at X 45 (see the arrow key data), so 5 mm to the right gives 50. Its Y stays where it
    // was and still equals SeriaLine's.
    QCOMPARE(Item(TLayoutItem::NumberLine)->X(), 50);
    QCOMPARE(Item(TLayoutItem::NumberLine)->Y(), y);
    QCOMPARE(Item(TLayoutItem::SeriaLine)->Y(), y);
    QVERIFY(Main().LayoutModified());
    // A layout change brings the ribbon to the layout page.
    QCOMPARE(Child<QTabWidget>(Main(), "sPageControl1")->currentWidget(), Child<QWidget>(Main(), "tshLayout"));
  }

  void mastersCarryTheirLinkedLinesOnRelease()
  {
    TImgLine *seria = Img(TLayoutItem::SeriaLine);
    const QPoint start(seria->width() / 2, 4);
    QTest::mousePress(seria, Qt::LeftButton, {}, start);
    // 3 mm down in screen pixels, from Y 22 to 25.
    const QPoint down = start + QPoint(0, RoundHalfEven(3 * Main().Preview().Screen().ScreenScaleY));
    QMouseEvent move(QEvent::MouseMove, down, seria->mapToGlobal(down), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(seria, &move);
    // During the drag only the dragged line moves.
    QCOMPARE(Item(TLayoutItem::SeriaLine)->Y(), 25.0);
    QCOMPARE(Item(TLayoutItem::NumberLine)->Y(), 22.0);
    QTest::mouseRelease(seria, Qt::LeftButton, {}, seria->mapFromParent(seria->mapToParent(start)));
    // The linked NumberLine follows its master only on release. The whole drag is one undo entry,
    // and the layout dialog's field text reads "25".
    QCOMPARE(Item(TLayoutItem::NumberLine)->Y(), 25.0);
    QCOMPARE(Main().Document().Layout().FieldText(QStringLiteral("edSeriaY")), QStringLiteral("25"));
    QCOMPARE(Main().Document().UndoStack().index(), 1);
    QCOMPARE(Child<QLabel>(Main(), "StatusModified")->text(), TStatusPane::ModifiedText);
    QVERIFY(Child<QLabel>(Main(), "lblModified")->isVisible());
  }

  void dragGivesWholeMillimetres()
  {
    // A line at a fractional Y dragged sideways lands on a whole millimetre.
    Main().Document().Layout().SetFieldText(QStringLiteral("edSeriaY"), QStringLiteral("22,4"));
    // DialogToLayout carries the field text into the line, so the drag starts from Y 22.4.
    Main().Document().Layout().DialogToLayout();
    Drag(Img(TLayoutItem::SeriaLine), RoundHalfEven(4 * Main().Preview().Screen().ScreenScaleX), 0);
    const double y = Item(TLayoutItem::SeriaLine)->Y();
    // Either neighbouring whole millimetre is accepted.
    QVERIFY2(y == 22.0 || y == 23.0, qPrintable(QString::number(y)));
    // From X 30, 4 mm to the right.
    QCOMPARE(Item(TLayoutItem::SeriaLine)->X(), 34);
  }

  void arrowKeys_data()
  {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("recorded");
    const int seria = int(TLayoutItem::SeriaLine);
    // Rows read from a line at X 30, Y 22. Ctrl+Down moves 0.2 mm; Ctrl+Shift+Down, a plain arrow
    // and Ctrl+Right move 1 mm. An arrow across a line's fixed axis, or a key that is not an
    // arrow, changes nothing and records nothing.
    QTest::newRow("ctrl down") << seria << int(Qt::Key_Down) << int(Qt::ControlModifier) << 30 << 22.2 << true;
    QTest::newRow("ctrl shift down") << seria << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::ShiftModifier) << 30
                                     << 23.0 << true;
    QTest::newRow("up") << seria << int(Qt::Key_Up) << 0 << 30 << 21.0 << true;
    QTest::newRow("ctrl right") << seria << int(Qt::Key_Right) << int(Qt::ControlModifier) << 31 << 22.0 << true;
    QTest::newRow("left on a vertical-only line")
        << int(TLayoutItem::LeftLastLine) << int(Qt::Key_Left) << 0 << 5 << 138.0 << false;
    QTest::newRow("down on a horizontal-only line")
        << int(TLayoutItem::NumberLine) << int(Qt::Key_Down) << 0 << 45 << 22.0 << false;
    QTest::newRow("another key") << seria << int(Qt::Key_A) << 0 << 30 << 22.0 << false;
  }

  void arrowKeys()
  {
    QFETCH(int, item);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, x);
    QFETCH(double, y);
    QFETCH(bool, recorded);
    TImgLine *line = Img(TLayoutItem(item));
    // The click selects the line that the key release then moves.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, 4));
    KeyUp(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(line->Line()->X(), x);
    // The Y is compared with a tolerance because 22 + 0.2 need not be exactly 22.2 as a double.
    QVERIFY2(qAbs(line->Line()->Y() - y) < 1e-9, qPrintable(QString::number(line->Line()->Y())));
    QCOMPARE(Main().LayoutModified(), recorded);
    // A recorded move is exactly one undo entry.
    QCOMPARE(Main().Document().UndoStack().index(), recorded ? 1 : 0);
  }

  void statusAndHintUseTheLocaleSeparator()
  {
    TImgLine *seria = Img(TLayoutItem::SeriaLine);
    QTest::mouseClick(seria, Qt::LeftButton, {}, QPoint(3, 4));
    KeyUp(Qt::Key_Down, Qt::ControlModifier);
    WaitIdle();
    QCOMPARE(Child<QLabel>(Main(), "StatusActiveLine")->text(),
             QStringLiteral("Активна линія - зліва: 30 мм; зверху: 22,2 мм"));
    // After Ctrl+Down both the status line and the hint show the fractional Y with a comma.
    QVERIFY(Img(TLayoutItem::SeriaLine)->toolTip().contains(QStringLiteral("Зверху <b>22,2</b> мм")));
  }

  void threeMovesThreeUndos()
  {
    // The electives' first line sits at Y 29: three steps down and back.
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    TImgLine *line = Img(TLayoutItem::Director9Line);
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, 4));
    // The line starts at Y 99. Each plain Down adds 1 mm, so three give 102, and each undo takes
    // back 1 mm.
    QCOMPARE(Item(TLayoutItem::Director9Line)->Y(), 99.0);
    for (int i = 0; i < 3; ++i)
      KeyUp(Qt::Key_Down);
    QCOMPARE(Item(TLayoutItem::Director9Line)->Y(), 102.0);
    QVERIFY(Child<QAction>(Main(), "acUndo")->isEnabled());
    for (double expected : {101.0, 100.0, 99.0}) {
      QVERIFY(Main().LayoutModified());
      Child<QAction>(Main(), "acUndo")->trigger();
      QCOMPARE(Item(TLayoutItem::Director9Line)->Y(), expected);
    }
    // Undoing back to the first state clears the unsaved mark, disables undo, hides the label and
    // empties the status text.
    QVERIFY(!Main().LayoutModified());
    QVERIFY(!Child<QAction>(Main(), "acUndo")->isEnabled());
    QVERIFY(Child<QLabel>(Main(), "lblModified")->isHidden());
    QCOMPARE(Child<QLabel>(Main(), "StatusModified")->text(), QString());
    // Undo keeps the selection.
    QCOMPARE(Main().Preview().ActiveLine(), line);
  }

  void choosingAPupilOrClickingThePreviewDropsTheSelection()
  {
    QTest::mouseClick(Img(TLayoutItem::SeriaLine), Qt::LeftButton, {}, QPoint(3, 4));
    QVERIFY(Main().Preview().ActiveLine());
    TClassWorkbook book;
    // Two pupils are enough to give the list a row 1 to choose.
    for (const QString &name : {QStringLiteral("Гончаренко Остап"), QStringLiteral("Залізний Андрій")}) {
      TPupil pupil;
      pupil.FIO = name;
      book.Pupils << pupil;
    }
    // Loading a class drops the selection, and so do choosing another pupil and a click on the
    // preview's content.
    Main().Document().SetClass(book, QStringLiteral("class.xlsx"));
    QVERIFY(!Main().Preview().ActiveLine());
    QTest::mouseClick(Img(TLayoutItem::SeriaLine), Qt::LeftButton, {}, QPoint(3, 4));
    QVERIFY(Main().Preview().ActiveLine());
    Child<QListWidget>(Main(), "lbPupils")->setCurrentRow(1);
    QVERIFY(!Main().Preview().ActiveLine());
    QTest::mouseClick(Img(TLayoutItem::SeriaLine), Qt::LeftButton, {}, QPoint(3, 4));
    Main().Preview().ContentClicked();
    QVERIFY(!Main().Preview().ActiveLine());
  }

  void arrowsMoveTheActiveLineWithTheImitationHidden()
  {
    TImgLine *seria = Img(TLayoutItem::SeriaLine);
    QTest::mouseClick(seria, Qt::LeftButton, {}, QPoint(3, 4));
    Child<QAction>(Main(), "acBlankAppearance")->trigger();
    // Hiding the blank hides the line widgets too, yet the key release still moves the active line
    // from 22 to 23.
    QVERIFY(seria->isHidden());
    KeyUp(Qt::Key_Down);
    QCOMPARE(Item(TLayoutItem::SeriaLine)->Y(), 23.0);
  }

  // Typing in a text field (the common data panel, a field over the preview)
  // uses the arrow keys for the text: the selected line stays where it is.
  void arrowsInATextFieldLeaveTheLine_data()
  {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("backSide");
    QTest::newRow("school name in the common data panel") << "edSchool1_9" << false;
    QTest::newRow("director over the back side") << "edDirector" << true;
    QTest::newRow("electives memo") << "mmFacults" << true;
  }

  void arrowsInATextFieldLeaveTheLine()
  {
    QFETCH(QString, field);
    QFETCH(bool, backSide);
    if (backSide) {
      Child<QAction>(Main(), "acSideSwitch")->trigger();
      // On the back side a click on the content puts the fields up (see turnOverHidesShownFields
      // in the main window test), so the field can take focus.
      Main().Preview().ContentClicked();
    } else {
      Child<QAction>(Main(), "acSharedData")->trigger();
    }
    const TLayoutItem item = backSide ? TLayoutItem::Director9Line : TLayoutItem::SeriaLine;
    QTest::mouseClick(Img(item), Qt::LeftButton, {}, QPoint(3, 4));
    QCOMPARE(Main().Preview().ActiveLine(), Img(item));
    const double y = Item(item)->Y();
    const int x = Item(item)->X();
    auto *input = Main().findChild<QWidget *>(field);
    QVERIFY(input);
    input->setFocus();
    QCOMPARE(QApplication::focusWidget(), input);
    // keyClick sends a press and a release to the field itself. The line must not move, on either
    // axis.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Down})
      QTest::keyClick(input, key);
    QCOMPARE(Item(item)->Y(), y);
    QCOMPARE(Item(item)->X(), x);
    QVERIFY(!Main().LayoutModified());
  }

  void closingWithUnsavedChanges()
  {
    QTest::mouseClick(Img(TLayoutItem::SeriaLine), Qt::LeftButton, {}, QPoint(3, 4));
    KeyUp(Qt::Key_Down);
    // Cancel at the question keeps the window open.
    Dialogs::setNextAnswer(QMessageBox::Cancel);
    QVERIFY(!Main().close());
    // "Так", then the save dialog cancelled: nothing was saved, so the
    // window stays open with its changes.
    Dialogs::setNextAnswer(QMessageBox::Yes);
    // An empty name means the save dialog was cancelled.
    Dialogs::setNextFileName(QString());
    QVERIFY(!Main().close());
    QVERIFY(Main().LayoutModified());
    QCOMPARE(Item(TLayoutItem::SeriaLine)->Y(), 23.0);
    // No closes without saving.
    Dialogs::setNextAnswer(QMessageBox::No);
    QVERIFY(Main().close());
  }
  void saveWithoutAFileAsksForOne()
  {
    QTest::mouseClick(Img(TLayoutItem::SeriaLine), Qt::LeftButton, {}, QPoint(3, 4));
    KeyUp(Qt::Key_Down);
    // Given without an extension; the save adds ".blf".
    const QString file = FFolder->filePath(QStringLiteral("Новий"));
    Dialogs::setNextFileName(file);
    Child<QAction>(Main(), "acSaveBlankSettings")->trigger();
    QVERIFY(QFile::exists(file + QStringLiteral(".blf")));
    QVERIFY(!Main().LayoutModified());
    // The posted refresh names the new layout and remembers it.
    QCoreApplication::processEvents();
    QCOMPARE(Main().windowTitle(), QStringLiteral("Орнавел 2013 " ORNAVEL_VERSION " - Налаштування макету: \"Новий\""));
    QCOMPARE(Child<TBlankSettingsF>(Main(), "BlankSettingsF")->windowTitle(),
             QStringLiteral("Налаштування макету бланка Додатку: \"Новий\""));
    QCOMPARE(ReadSettingsFile().LastFileName, file + QStringLiteral(".blf"));
    // Undo after a save moves the line back: the layout then differs from
    // the saved file again.
    Child<QAction>(Main(), "acUndo")->trigger();
    QCOMPARE(Item(TLayoutItem::SeriaLine)->Y(), 22.0);
    QVERIFY(Main().LayoutModified());
    QVERIFY(!Child<QAction>(Main(), "acUndo")->isEnabled());
  }

  // Nothing was saved: the changes stay marked as unsaved (and closing asks).
  void cancelledSaveDialogKeepsTheChangesUnsaved()
  {
    QTest::mouseClick(Img(TLayoutItem::SeriaLine), Qt::LeftButton, {}, QPoint(3, 4));
    KeyUp(Qt::Key_Down);
    // An empty name cancels the save dialog: nothing is written, and saving stays available.
    Dialogs::setNextFileName(QString());
    Child<QAction>(Main(), "acSaveBlankSettings")->trigger();
    QVERIFY(Main().LayoutModified());
    QVERIFY(Child<QAction>(Main(), "acSaveBlankSettings")->isEnabled());
    QVERIFY(QDir(FFolder->path()).entryList(QStringList{QStringLiteral("*.blf")}).isEmpty());
  }

  void failedWriteKeepsTheChangesUnsaved()
  {
    // The layout file's folder is a regular file: nothing can be written there.
    const QString blocker = FFolder->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The layout path runs through a regular file, so the folder it names cannot exist.
    Main().Document().Layout().SetLayoutFileName(blocker + QStringLiteral("/layout.blf"));
    QTest::mouseClick(Img(TLayoutItem::SeriaLine), Qt::LeftButton, {}, QPoint(3, 4));
    KeyUp(Qt::Key_Down);
    // Cleared so that the count below holds only the failure message.
    Dialogs::clearShown();
    Child<QAction>(Main(), "acSaveBlankSettings")->trigger();
    QVERIFY(Main().LayoutModified());
    QCOMPARE(Dialogs::shown().size(), 1);
    QVERIFY(Dialogs::shown().first().Text.startsWith(QStringLiteral("Unable to write to ")));
    // Closing asks, Yes fails to write again: the window stays open.
    Dialogs::setNextAnswer(QMessageBox::Yes);
    // Yes tries the same unwritable path again, and close is refused.
    QVERIFY(!Main().close());
  }

  void closingAndSavingRemembersTheLayout()
  {
    const QString file = FFolder->filePath(QStringLiteral("Мій макет.blf"));
    Main().Document().Layout().SetLayoutFileName(file);
    QTest::mouseClick(Img(TLayoutItem::SeriaLine), Qt::LeftButton, {}, QPoint(3, 4));
    // Two Downs move the line from 22 to 24, which the next window must load from the file.
    KeyUp(Qt::Key_Down);
    KeyUp(Qt::Key_Down);
    Dialogs::setNextAnswer(QMessageBox::Yes);
    // Yes at the question saves to the file set above and lets the window close.
    QVERIFY(Main().close());
    QVERIFY(QFile::exists(file));
    // The posted refresh saves the settings with the file's name.
    QCoreApplication::processEvents();
    // A second window started the same way as in init reads the saved settings and layout back.
    FMain = std::make_unique<TMainF>();
    FMain->resize(1700, 900);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    QCOMPARE(Item(TLayoutItem::SeriaLine)->Y(), 24.0);
    QCOMPARE(Main().windowTitle(),
             QStringLiteral("Орнавел 2013 " ORNAVEL_VERSION " - Налаштування макету: \"Мій макет\""));
  }

  void typedValueAppliedThroughTheDialog()
  {
    const QString file = FFolder->filePath(QStringLiteral("current.blf"));
    Main().Document().Layout().SetLayoutFileName(file);
    // The zero timer runs from the event loop that is turning while the dialog is open. The typing
    // then reaches the dialog's field, and Return applies and closes it.
    QTimer::singleShot(0, this, [this] {
      QLineEdit *seriaY = Child<TBlankSettingsF>(Main(), "BlankSettingsF")->Field(QStringLiteral("edSeriaY"));
      seriaY->selectAll();
      QTest::keyClicks(seriaY, QStringLiteral("12,5"));
      QTest::keyClick(seriaY, Qt::Key_Return);
    });
    Child<QAction>(Main(), "acBlankSettings")->trigger();
    QCoreApplication::processEvents();
    // Typing "12,5" gives 12.5, and the linked NumberLine follows.
    QCOMPARE(Item(TLayoutItem::SeriaLine)->Y(), 12.5);
    QCOMPARE(Item(TLayoutItem::NumberLine)->Y(), 12.5);
    QVERIFY(QFile::exists(file));
    // The apply writes the layout file and retitles the window.
    QCOMPARE(Main().windowTitle(),
             QStringLiteral("Орнавел 2013 " ORNAVEL_VERSION " - Налаштування макету: \"current\""));
    // The dialog's own Apply does not touch the unsaved-layout state.
    QVERIFY(!Main().LayoutModified());
  }
};

QTEST_MAIN(TestLayoutLines)
#include "tst_layoutlines.moc"
