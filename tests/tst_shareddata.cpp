// The common data panel: the year rules, the school names, OK and Cancel.

#include "app/frmMain.h"
#include "app/uHelpPane.h"
#include "app/uSharedDataPanel.h"
#include "app/uSkin.h"
#include "store/uAppPaths.h"
#include "store/uSafeFile.h"
#include "store/uSettings.h"
#include "web/CommonNetUtils.h"

#include "TestFiles.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// Drives the main window's shared-data panel as a user would: through the toggle action
// acSharedData, the year field and date picker, the school name fields, and OK and Cancel. It then
// reads back the document's CommonData, whether the panel shows and the action is checked, and the
// help pane text. Before each test function, init makes a fresh temporary folder and a new
// maximized window, and cleanup destroys that window, so typed text does not reach the next test.
// Message box answers and file names are fed in through Dialogs, and shown messages are read back
// through Dialogs::shown and Messages.
class TestSharedData : public QObject
{
  Q_OBJECT

private:
  // Recreated by init for every test function, so each test starts from its own new folder, which
  // is handed to ResetWindowTest.
  std::unique_ptr<QTemporaryDir> FFolder;
  // Owns the window under test; cleanup destroys it before clearing the program folder override.
  std::unique_ptr<TMainF> FMain;

  TMainF &Main() { return *FMain; }
  // Looked up by object name on every call instead of being kept, so it reaches the child named
  // SharedDataPanel of whichever window FMain holds now.
  TSharedDataPanel &Panel() { return *Child<TSharedDataPanel>(*FMain, "SharedDataPanel"); }

  // Triggers the toggle action, which opens a hidden panel but closes an open one, so callers use
  // it only while the panel is hidden, for example after OK or Cancel. On failure, the QVERIFY
  // inside returns only from this helper, not from the calling test.
  void OpenPanel()
  {
    Child<QAction>(Main(), "acSharedData")->trigger();
    QVERIFY(Panel().isVisible());
  }

  /// A class of one pupil, as an import leaves it.
  void GiveClass()
  {
    // Puts one named pupil into the workbook and hands it to the document with a file name; the
    // help tests use this to reach the state where the pane's text follows loaded pupils.
    TClassWorkbook book;
    book.Pupils << TPupil();
    book.Pupils[0].FIO = QStringLiteral("Учень");
    Main().Document().SetClass(book, QStringLiteral("class.xlsx"));
  }

private slots:
  void initTestCase() { PrepareWindowTests(); }

  void init()
  {
    // Assigning a new QTemporaryDir deletes the previous one, which removes its folder.
    FFolder = std::make_unique<QTemporaryDir>();
    ResetWindowTest(*FFolder);
    FMain = std::make_unique<TMainF>();
    FMain->showMaximized();
    // The geometry, visibility and focus checks depend on the window really being on screen, so
    // init fails here if it is never exposed.
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
  }

  void cleanup()
  {
    // The window goes first, while the program folder override is still in force; the override is
    // cleared only after that.
    FMain.reset();
    SetProgramFolderOverride(QString());
  }

  // Checks the starting state: panel hidden, action unchecked, a fixed 345 by 521 size, and the
  // top-left corner 8 pixels from the window's left edge, directly under the ribbon tab widget
  // sPageControl1.
  void panelPlacementAndStart()
  {
    QVERIFY(Panel().isHidden());
    QVERIFY(!Child<QAction>(Main(), "acSharedData")->isChecked());
    QCOMPARE(Panel().size(), QSize(345, 521));
    const QPoint topLeft = Panel().mapTo(&Main(), QPoint(0, 0));
    // Mapping the point (0, height) into window coordinates gives the y just below the tab widget:
    // a tab widget at y 24 that is 120 tall puts that line at 144, where the panel's top must be.
    const int ribbonBottom = Child<QTabWidget>(Main(), "sPageControl1")
                                 ->mapTo(&Main(), QPoint(0, Child<QTabWidget>(Main(), "sPageControl1")->height()))
                                 .y();
    QCOMPARE(topLeft, QPoint(8, ribbonBottom));
    // A first start shows this year in the year field and no extra lines.
    QCOMPARE(Panel().edYear->text(), QString::number(QDate::currentDate().year()));
    for (QLineEdit *extra :
         {Panel().edDopSchTop_9, Panel().edDopSchDown_9, Panel().edDopSchTop_11, Panel().edDopSchDown_11})
      QVERIFY(extra->isHidden());
    // Two triggers in a row: the first opens the panel and checks the action, the second closes it
    // and unchecks the action, because there is no typed text to ask about.
    OpenPanel();
    QVERIFY(Child<QAction>(Main(), "acSharedData")->isChecked());
    Child<QAction>(Main(), "acSharedData")->trigger();
    QVERIFY(Panel().isHidden());
  }

  // A first start: the year the panel shows is the year in force, so the
  // preview and the class check know it without OK.
  void shownYearIsInForce()
  {
    // GraduationYear keeps only the last two characters of the year text, so a start in 2031
    // stores "31" without OK being pressed.
    QCOMPARE(Main().Document().CommonData().GraduationYear, QString::number(QDate::currentDate().year()).right(2));
    // Changing the date alone updates both the year field and the year in force, again without OK.
    Panel().dtpDate->setDate(QDate(2031, 6, 20));
    QCOMPARE(Panel().edYear->text(), QStringLiteral("2031"));
    QCOMPARE(Main().Document().CommonData().GraduationYear, QStringLiteral("31"));
  }

  // As in a dialog: Enter takes what was typed, Escape closes and keeps it
  // for the next opening without taking it.
  void enterAndEscape_data()
  {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("taken");
    // The key travels through an int column and is cast back to Qt::Key where it is pressed.
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
  }
  void enterAndEscape()
  {
    QFETCH(int, key);
    QFETCH(bool, taken);
    OpenPanel();
    Panel().edSchool1_9->setFocus();
    Panel().edSchool1_9->setText(QStringLiteral("Ліцей №1"));
    QTest::keyClick(Panel().edSchool1_9, Qt::Key(key));
    // Both keys close the panel and uncheck the action. Only Enter copies the name into
    // CommonData, and the field keeps the text either way.
    QVERIFY(Panel().isHidden());
    QVERIFY(!Child<QAction>(Main(), "acSharedData")->isChecked());
    QCOMPARE(Main().Document().CommonData().School1, taken ? QStringLiteral("Ліцей №1") : QString());
    QCOMPARE(Panel().edSchool1_9->text(), QStringLiteral("Ліцей №1"));
  }

  // "Спільні дані..." pressed again over typed text: it asks, and does what
  // the answer says; nothing typed goes silently.
  void closingWithTypedTextAsks_data()
  {
    // For each answer: whether the panel stays open, School1 in force afterwards, and the field's
    // text afterwards. "drop" also clears the field; "stay" keeps the text but takes nothing.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("inForce");
    QTest::addColumn<QString>("shown");
    QTest::newRow("save") << int(QMessageBox::Yes) << false << QStringLiteral("Гімназія") << QStringLiteral("Гімназія");
    QTest::newRow("drop") << int(QMessageBox::No) << false << QString() << QString();
    QTest::newRow("stay") << int(QMessageBox::Cancel) << true << QString() << QStringLiteral("Гімназія");
  }
  void closingWithTypedTextAsks()
  {
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(QString, inForce);
    QFETCH(QString, shown);
    OpenPanel();
    Panel().edSchool1_9->setText(QStringLiteral("Гімназія"));
    // Cleared first, so the count below sees only the question raised by this trigger.
    Dialogs::clearShown();
    Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
    Child<QAction>(Main(), "acSharedData")->trigger();
    // Exactly one question, with three buttons in this order: save, do not save, cancel.
    QCOMPARE(Dialogs::shown().size(), 1);
    QCOMPARE(Dialogs::shown().constFirst().ButtonTexts,
             (QStringList{QStringLiteral("Зберегти"), QStringLiteral("Не зберігати"), QStringLiteral("Скасувати")}));
    QCOMPARE(Panel().isVisible(), open);
    QCOMPARE(Child<QAction>(Main(), "acSharedData")->isChecked(), open);
    QCOMPARE(Main().Document().CommonData().School1, inForce);
    QCOMPARE(Panel().edSchool1_9->text(), shown);
  }

  // On the commonest school screens, with the class check open below: OK
  // and Cancel are in sight, the fields scroll above them.
  void buttonsInSightOnSmallScreens_data()
  {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1024x768") << QSize(1024, 768);
  }
  // Shrinks the window to a common screen size and imports a class so the class check panel opens
  // below. It then opens the shared-data panel and checks that OK and Cancel lie wholly inside the
  // central widget and are not fully hidden.
  void buttonsInSightOnSmallScreens()
  {
    QFETCH(QSize, size);
    // init left the window maximized; it is returned to normal so the resize takes effect.
    FMain->showNormal();
    FMain->resize(size);
    // The file dialog answer is queued before the import action runs, so the import reads the
    // class9 fixture.
    Dialogs::setNextFileName(QStringLiteral(ORNAVEL_FIXTURES "/class9.xlsx"));
    Child<QAction>(Main(), "acImportFromExcel")->trigger();
    // QTRY_VERIFY polls, up to its default timeout, until the class check panel shows.
    QTRY_VERIFY(Child<QWidget>(Main(), "ClassCheckPanel")->isVisible());
    OpenPanel();
    QWidget *client = Main().centralWidget();
    for (QPushButton *button : {Panel().btnOK, Panel().btnCancel}) {
      // The button's own rectangle in client coordinates; contains fails if any edge sticks out,
      // for example a button ending at y 770 in a client 760 high.
      const QRect inClient(button->mapTo(client, QPoint(0, 0)), button->size());
      QVERIFY2(client->rect().contains(inClient), qPrintable(button->objectName()));
      // A non-empty visible region means some part of the button is not clipped by a scroll area
      // or covered by an overlapping widget.
      QVERIFY(!button->visibleRegion().isEmpty());
    }
  }

  void yearRules_data()
  {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("god");
    // The god column is the two digits expected in GraduationYear: "2013" loses its first two
    // digits, and "13" is kept as typed. Three digits, five digits and an empty field are refused.
    QTest::newRow("four digits") << QStringLiteral("2013") << true << QStringLiteral("13");
    QTest::newRow("two digits") << QStringLiteral("13") << true << QStringLiteral("13");
    QTest::newRow("three digits") << QStringLiteral("201") << false << QString();
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("five digits") << QStringLiteral("20133") << false << QString();
  }

  void yearRules()
  {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, god);
    TCommonData before = Main().Document().CommonData();
    // Set to "99", which no row produces, so a refused year shows up as the old value staying.
    before.GraduationYear = QStringLiteral("99");
    Main().Document().SetCommonData(before);
    OpenPanel();
    Panel().edYear->setText(typed);
    // A school name is typed too, so a refused year also proves that OK took no field at all.
    Panel().edSchool1_9->setText(QStringLiteral("Ліцей"));
    QTest::mouseClick(Panel().btnOK, Qt::LeftButton);
    if (accepted) {
      QVERIFY(Messages().isEmpty());
      QCOMPARE(Main().Document().CommonData().GraduationYear, god);
      QCOMPARE(Main().Document().CommonData().School1, QStringLiteral("Ліцей"));
      QVERIFY(Panel().isHidden());
      QVERIFY(!Child<QAction>(Main(), "acSharedData")->isChecked());
    } else {
      QCOMPARE(Messages(), QStringList{QStringLiteral("Неприпустимий формат року!")});
      // The refusal uses the error icon, read from the last shown dialog.
      QCOMPARE(Dialogs::shown().last().MessageIcon, Dialogs::Icon::Error);
      // The panel stays open and nothing was taken.
      QVERIFY(Panel().isVisible());
      QVERIFY(Child<QAction>(Main(), "acSharedData")->isChecked());
      QCOMPARE(Main().Document().CommonData().GraduationYear, QStringLiteral("99"));
      QCOMPARE(Main().Document().CommonData().School1, QString());
    }
  }

  void issueDateSetsYearField()
  {
    OpenPanel();
    // The four-digit year reaches the field at once; OK then stores its last two digits, "12".
    Panel().dtpDate->setDate(QDate(2012, 6, 15));
    QCOMPARE(Panel().edYear->text(), QStringLiteral("2012"));
    QTest::mouseClick(Panel().btnOK, Qt::LeftButton);
    QCOMPARE(Main().Document().CommonData().GraduationYear, QStringLiteral("12"));
  }

  void yearFieldTakesDigitsOnly()
  {
    OpenPanel();
    Panel().edYear->clear();
    Panel().edYear->setFocus();
    // Only digits get in: from "2a0-1 3," the letter, dash, space and comma are dropped, leaving
    // "2013".
    QTest::keyClicks(Panel().edYear, QStringLiteral("2a0-1 3,"));
    QCOMPARE(Panel().edYear->text(), QStringLiteral("2013"));
    QTest::keyClick(Panel().edYear, Qt::Key_Backspace);
    QCOMPARE(Panel().edYear->text(), QStringLiteral("201"));
    // Left puts the cursor between "0" and "1", so Delete removes the "1" and "201" becomes "20".
    QTest::keyClick(Panel().edYear, Qt::Key_Left);
    QTest::keyClick(Panel().edYear, Qt::Key_Delete);
    QCOMPARE(Panel().edYear->text(), QStringLiteral("20"));
  }

  void okWithEmptySchoolNames()
  {
    OpenPanel();
    // OK with every name empty is accepted without a message. With no class loaded, the help pane
    // then shows THelpPane::NoClass followed by two carriage returns.
    QTest::mouseClick(Panel().btnOK, Qt::LeftButton);
    QVERIFY(Messages().isEmpty());
    QVERIFY(Panel().isHidden());
    QCOMPARE(Main().Document().CommonData().School1, QString());
    QCOMPARE(Main().Document().CommonData().School2_11, QString());
    QCOMPARE(Main().HelpText(), THelpPane::NoClass + QStringLiteral("\r\r"));
  }

  void okTakesEveryFieldInOrder()
  {
    OpenPanel();
    const QList<QLineEdit *> fields{Panel().edSchool1_9,    Panel().edSchool2_9,    Panel().edDopSchTop_9,
                                    Panel().edDopSchDown_9, Panel().edSchool1_11,   Panel().edSchool2_11,
                                    Panel().edDopSchTop_11, Panel().edDopSchDown_11};
    // Each field gets its index wrapped in spaces, " рядок 0 " to " рядок 7 ", so a field stored
    // into the wrong member fails at that index.
    for (int i = 0; i < fields.size(); ++i)
      fields.at(i)->setText(QStringLiteral(" рядок %1 ").arg(i));
    QTest::mouseClick(Panel().btnOK, Qt::LeftButton);
    const TCommonData &data = Main().Document().CommonData();
    // Stored exactly as typed, blanks included; hidden extra lines too.
    const QStringList stored{data.School1,    data.School2,    data.DopSchTop,    data.DopSchDown,
                             data.School1_11, data.School2_11, data.DopSchTop_11, data.DopSchDown_11};
    for (int i = 0; i < stored.size(); ++i)
      QCOMPARE(stored.at(i), QStringLiteral(" рядок %1 ").arg(i));
    // edDopSchTop_9 was never shown, yet its text was stored.
    QVERIFY(Panel().edDopSchTop_9->isHidden());
  }

  // A full disk: OK says that the settings could not be written, the old
  // settings file stays as it was, and the panel stays open with the text.
  void okOnAFullDiskSaysSo()
  {
    OpenPanel();
    Panel().edSchool1_9->setText(QStringLiteral("Перша"));
    // A first OK with normal space writes the settings file; its bytes are kept so the failed
    // write below can be shown to leave it unchanged.
    QTest::mouseClick(Panel().btnOK, Qt::LeftButton);
    const QByteArray saved = ReadBytes(SettingsFileName());
    QVERIFY(!saved.isEmpty());
    OpenPanel();
    Panel().edSchool1_9->setText(QStringLiteral("Друга"));
    // Limits writes through the safe-file layer to 16 bytes. The scope guard sets -1 back when the
    // test returns, even if a QCOMPARE below fails first.
    SetSafeFileSpaceForTests(16);
    const auto noLimit = qScopeGuard([] { SetSafeFileSpaceForTests(-1); });
    QTest::mouseClick(Panel().btnOK, Qt::LeftButton);
    QCOMPARE(Messages(),
             QStringList{QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(SettingsFileName()))});
    QCOMPARE(ReadBytes(SettingsFileName()), saved);
    QVERIFY(Panel().isVisible());
    QCOMPARE(Panel().edSchool1_9->text(), QStringLiteral("Друга"));
  }

  void cancelKeepsTypedText()
  {
    OpenPanel();
    Panel().edSchool1_9->setText(QStringLiteral("Набране"));
    // Cancel hides the panel and unchecks the action but takes nothing. The typed text stays in
    // the field for the next opening, and OK then takes it.
    QTest::mouseClick(Panel().btnCancel, Qt::LeftButton);
    QVERIFY(Panel().isHidden());
    QVERIFY(!Child<QAction>(Main(), "acSharedData")->isChecked());
    QCOMPARE(Main().Document().CommonData().School1, QString());
    OpenPanel();
    QCOMPARE(Panel().edSchool1_9->text(), QStringLiteral("Набране"));
    QTest::mouseClick(Panel().btnOK, Qt::LeftButton);
    QCOMPARE(Main().Document().CommonData().School1, QStringLiteral("Набране"));
  }

  void extraLineButtons_data()
  {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    // Each tool button is paired with the extra line edit it shows and hides.
    QTest::newRow("top 9") << QStringLiteral("btnDopSchTop_9") << QStringLiteral("edDopSchTop_9");
    QTest::newRow("down 9") << QStringLiteral("btnDopSchDown_9") << QStringLiteral("edDopSchDown_9");
    QTest::newRow("top 11") << QStringLiteral("btnDopSchTop_11") << QStringLiteral("edDopSchTop_11");
    QTest::newRow("down 11") << QStringLiteral("btnDopSchDown_11") << QStringLiteral("edDopSchDown_11");
  }

  void extraLineButtons()
  {
    QFETCH(QString, button);
    QFETCH(QString, field);
    OpenPanel();
    // Focus can move into the edit only while the main window is the active one, so it is made
    // active before the click.
    QApplication::setActiveWindow(&Main());
    auto *toggle = Panel().findChild<QToolButton *>(button);
    auto *edit = Panel().findChild<QLineEdit *>(field);
    QVERIFY(toggle && edit);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(edit->isVisible());
    // QTRY_COMPARE polls, since focus may reach the edit after the click has been handled.
    QTRY_COMPARE(Main().focusWidget(), edit);
    edit->setText(QStringLiteral("додатково"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(edit->isHidden());
    // Hidden, yet still taken at OK.
    QCOMPARE(edit->text(), QStringLiteral("додатково"));
  }

  void helpAfterOkFollowsPupils()
  {
    // With a class loaded, OK makes the help pane show THelpPane::Preview and THelpPane::PrintOne,
    // each followed by two carriage returns.
    GiveClass();
    OpenPanel();
    QTest::mouseClick(Panel().btnOK, Qt::LeftButton);
    QCOMPARE(Main().HelpText(),
             THelpPane::Preview + QStringLiteral("\r\r") + THelpPane::PrintOne + QStringLiteral("\r\r"));
  }

  void schoolNamesDecideHelpAfterImportAndTurnOver()
  {
    // The panel is never opened or confirmed, and SchoolNamesFilled reads the fields as typed.
    // With three of the four main names set it gives false; setting edSchool2_11 makes it true.
    for (QLineEdit *edit : {Panel().edSchool1_9, Panel().edSchool2_9, Panel().edSchool1_11})
      edit->setText(QStringLiteral("x"));
    QVERIFY(!Main().SchoolNamesFilled());
    Panel().edSchool2_11->setText(QStringLiteral("x"));
    QVERIFY(Main().SchoolNamesFilled());
    GiveClass();
    // Two side switches return to the first side, and the help text then follows the loaded pupil.
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    QCOMPARE(Main().HelpText(),
             THelpPane::Preview + QStringLiteral("\r\r") + THelpPane::PrintOne + QStringLiteral("\r\r"));
  }
};

QTEST_MAIN(TestSharedData)
#include "tst_shareddata.moc"
