// The font menu and dialog, and the back side's data files (.bdf).

#include "app/frmMain.h"
#include "app/uFontMenu.h"
#include "app/uPreviewImage.h"
#include "app/uPreviewPane.h"
#include "app/uSkin.h"
#include "render/uCompose.h"
#include "store/uAppPaths.h"
#include "store/uSettings.h"
#include "web/CommonNetUtils.h"

#include "TestFiles.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Builds the font handed back by the next font dialog through Dialogs::setNextFont.
QFont Chosen(const QString &family, int points, bool bold, bool italic)
{
  QFont font(family);
  font.setPointSize(points);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

} // namespace

class TestFontsBackData : public QObject
{
  Q_OBJECT

private:
  // Both are rebuilt in init and released in cleanup, so each test starts with a new folder and a
  // new window.
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<TMainF> FMain;

  TMainF &Main() { return *FMain; }
  QString Path(const QString &name) const { return FFolder->filePath(name); }

private slots:
  void initTestCase() { PrepareWindowTests(); }

  void init()
  {
    FFolder = std::make_unique<QTemporaryDir>();
    ResetWindowTest(*FFolder);
    FMain = std::make_unique<TMainF>();
    FMain->resize(1200, 800);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
  }

  void cleanup()
  {
    // The window is destroyed before the program folder override is cleared.
    FMain.reset();
    SetProgramFolderOverride(QString());
  }

  void fontsMenu()
  {
    QStringList items;
    QList<int> tags;
    // Separators are recorded as "-" and the data() tags are kept, so both the order and the
    // number behind each item are checked.
    for (QAction *item : Child<QMenu>(Main(), "FontsMenu")->actions()) {
      items << (item->isSeparator() ? QStringLiteral("-") : item->text());
      tags << item->data().toInt();
    }
    QCOMPARE(
        items,
        (QStringList{QStringLiteral("Серія та номер документа..."), QStringLiteral("Прізвище, ім'я та по батькові..."),
                     QStringLiteral("Назва навчального закладу..."), QStringLiteral("Предмети та оцінки..."),
                     QStringLiteral("-"), QStringLiteral("Задня сторінка..."), QStringLiteral("-"),
                     QStringLiteral("Повернути всі шрифти за замовчуванням")}));
    // Separators carry 0 and the reset item −1; the font items carry 1 to 5 in menu order.
    QCOMPARE(tags, (QList<int>{1, 2, 3, 4, 0, 5, 0, -1}));
    Child<QAction>(Main(), "acFonts")->trigger();
    // Triggering acFonts is recorded as a "menu" entry named by the menu's object name.
    QCOMPARE(Dialogs::shown().last().Kind, QStringLiteral("menu"));
    QCOMPARE(Dialogs::shown().last().Text, QStringLiteral("FontsMenu"));
  }

  void okAppliesAndSaves()
  {
    Dialogs::setNextFont(Chosen(QStringLiteral("Liberation Sans"), 15, false, true));
    // Index 1 is the name-lines item; the preset font is returned as if OK were pressed.
    Child<QMenu>(Main(), "FontsMenu")->actions().at(1)->trigger(); // the name lines
    QCOMPARE(Main().Document().Fonts().FIO.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(Main().Document().Fonts().FIO.pointSize(), 15);
    QVERIFY(!Main().Document().Fonts().FIO.bold());
    // The font must also be in the settings file on disk, including the italic that the in-memory
    // checks above do not cover.
    const TSettings saved = ReadSettingsFile();
    QCOMPARE(saved.Fonts.FIO.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(saved.Fonts.FIO.pointSize(), 15);
    QVERIFY(saved.Fonts.FIO.italic());
  }

  void fontDialogLeavesTheNameInSight()
  {
    // With no font preset the dialog gives nothing back, so only where it was placed is checked.
    Dialogs::setNextFont(std::nullopt);
    Main().FontMenu().EditFont(fkFIO);
    QCOMPARE(Dialogs::shown().last().Kind, QStringLiteral("font"));
    const QRect keepClear = Dialogs::shown().last().KeepClear;
    // The name's line, end to end, on the screen.
    QWidget *preview = Child<QWidget>(Main(), "PanelPreview");
    const TLayoutLine *name = Main().Document().Layout().Line(TLayoutItem::Fio1Line);
    // KeepClear is in global screen coordinates, so the line's millimetre position is turned into
    // preview pixels and then mapped to global.
    const int y = MmToScreenY(Main().Preview().Screen(), name->Y());
    const QPoint start = preview->mapToGlobal(QPoint(MmToScreenX(Main().Preview().Screen(), name->X()), y));
    const QPoint end =
        preview->mapToGlobal(QPoint(MmToScreenX(Main().Preview().Screen(), name->X() + name->L()) - 1, y));
    QVERIFY(keepClear.contains(start));
    QVERIFY(keepClear.contains(end));
    // The right page is free for the dialog.
    QVERIFY(keepClear.right() < preview->mapToGlobal(QPoint(preview->width() * 3 / 4, 0)).x());
  }

  void applyThenCancelKeepsTheAppliedFont()
  {
    // The back side font only draws on the back side, so the preview must show it for the picture
    // to change.
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(QStringLiteral("Хореографія"));
    Main().Preview().RedrawContent();
    const QImage before = Child<TPreviewImage>(Main(), "ImgPreview")->picture();
    // Apply is pressed with this font first, then the dialog is cancelled; the applied font must
    // stay, be drawn and be saved.
    Dialogs::setNextFontApply(Chosen(QStringLiteral("Liberation Serif"), 20, true, false));
    Dialogs::setNextFont(std::nullopt); // Cancel
    Main().FontMenu().EditFont(fkBackSide);
    QCOMPARE(Main().Document().Fonts().BackSide.pointSize(), 20);
    QVERIFY(!Main().Document().Fonts().BackSide.italic());
    QVERIFY(Child<TPreviewImage>(Main(), "ImgPreview")->picture() != before);
    QCOMPARE(ReadSettingsFile().Fonts.BackSide.pointSize(), 20);
  }

  void resetAllFonts_data()
  {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("schoolSize");
    QTest::newRow("yes") << int(QMessageBox::Yes) << 12;
    // "Yes" restores the school default of 12; "No" keeps the 17 set above.
    QTest::newRow("no") << int(QMessageBox::No) << 17;
  }

  void resetAllFonts()
  {
    QFETCH(int, answer);
    QFETCH(int, schoolSize);
    TFontSet fonts = Main().Document().Fonts();
    fonts.School.setPointSize(17);
    fonts.SeriaNumb.setBold(false);
    Main().Document().SetFonts(fonts);
    // SetFonts alone does not write the settings file, so its existence afterwards comes from the
    // reset action.
    QVERIFY(!QFile::exists(SettingsFileName()));
    Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
    Child<QAction>(Main(), "mDefaultFonts")->trigger();
    QCOMPARE(Dialogs::shown().last().Text,
             QStringLiteral("Ви дійсно бажаєте повернути всі шрифти до налаштувань за замовчуванням?"));
    QCOMPARE(Main().Document().Fonts().School.pointSize(), schoolSize);
    QCOMPARE(Main().Document().Fonts().SeriaNumb.bold(), answer == QMessageBox::Yes);
    // Saved whatever the answer.
    QVERIFY(QFile::exists(SettingsFileName()));
    QCOMPARE(ReadSettingsFile().Fonts.School.pointSize(), schoolSize);
  }

  void unknownKindDoesNothing()
  {
    // Kinds 0, 7 and 9 match no font item: no dialog is shown and nothing is saved.
    Main().FontMenu().EditFont(0);
    Main().FontMenu().EditFont(7);
    Main().FontMenu().ApplyFont(9);
    QVERIFY(Dialogs::shown().isEmpty());
    QVERIFY(!QFile::exists(SettingsFileName()));
  }

  void backDataActionsOnlyOnTheBackSide()
  {
    // WaitIdle lets the action states settle before they are checked on the front side.
    WaitIdle();
    QVERIFY(!Child<QAction>(Main(), "acOpenBackData")->isEnabled());
    QVERIFY(!Child<QAction>(Main(), "acSaveBackData")->isEnabled());
  }

  void sevenLinesSavedAsFive()
  {
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    WaitIdle();
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    Child<QLineEdit>(Main(), "edGet")->setText(QStringLiteral("свідоцтво з відзнакою"));
    Child<QLineEdit>(Main(), "edDirector")->setText(QStringLiteral("Іваненко І. І."));
    // The name is given without an extension; the saved file gets ".bdf".
    Dialogs::setNextFileName(Path(QStringLiteral("клас")));
    Child<QAction>(Main(), "acSaveBackData")->trigger();
    const QString file = Path(QStringLiteral("клас.bdf"));
    QVERIFY(QFile::exists(file));
    const QByteArray bytes = ReadBytes(file);
    // The file is INI text with CRLF line ends, and the memo lines are numbered from 1.
    QVERIFY(bytes.startsWith("[mmFacults]\r\nLine1=1\r\n"));
    // The back side has five lines; a sixth would never print.
    QVERIFY(bytes.contains("Line5=5\r\n[Fields]\r\nedGet="));
    QVERIFY(!bytes.contains("Line6"));
    // An empty field is still written as a key with no value.
    QVERIFY(bytes.contains("\r\nedMedal=\r\n"));
    // Windows-1251: "і" is 0xB3.
    QVERIFY(bytes.contains("edDirector=\xb2\xe2\xe0\xed\xe5\xed\xea\xee \xb2. \xb2.\r\n"));

    Child<QPlainTextEdit>(Main(), "mmFacults")->clear();
    Child<QLineEdit>(Main(), "edGet")->clear();
    Dialogs::setNextFileName(file);
    Child<QAction>(Main(), "acOpenBackData")->trigger();
    QCOMPARE(MemoLines(Child<QPlainTextEdit>(Main(), "mmFacults")->toPlainText()),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("5")}));
    QCOMPARE(Child<QLineEdit>(Main(), "edGet")->text(), QStringLiteral("свідоцтво з відзнакою"));
  }

  void emptyMemoAndMissingFields()
  {
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    WaitIdle();
    Dialogs::setNextFileName(Path(QStringLiteral("empty.bdf")));
    Child<QAction>(Main(), "acSaveBackData")->trigger();
    // Five empty Line keys are written even when the memo is empty.
    QVERIFY(ReadBytes(Path(QStringLiteral("empty.bdf")))
                .startsWith("[mmFacults]\r\nLine1=\r\nLine2=\r\nLine3=\r\nLine4=\r\nLine5=\r\n[Fields]\r\n"));
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(QStringLiteral("old"));
    Dialogs::setNextFileName(Path(QStringLiteral("empty.bdf")));
    Child<QAction>(Main(), "acOpenBackData")->trigger();
    // Reading back gives five empty memo lines, replacing the "old" text.
    QCOMPARE(MemoLines(Child<QPlainTextEdit>(Main(), "mmFacults")->toPlainText()), QStringList(5, QString()));

    // A file without the Fields section empties every field, the medal too.
    WriteBytes(Path(QStringLiteral("nofields.bdf")), "[mmFacults]\r\nLine1=a\r\n");
    for (QLineEdit *field :
         {Child<QLineEdit>(Main(), "edGet"), Child<QLineEdit>(Main(), "edMedal"), Child<QLineEdit>(Main(), "edAward"),
          Child<QLineEdit>(Main(), "edDirector"), Child<QLineEdit>(Main(), "edRegNum")})
      field->setText(QStringLiteral("x"));
    Dialogs::setNextFileName(Path(QStringLiteral("nofields.bdf")));
    Child<QAction>(Main(), "acOpenBackData")->trigger();
    for (QLineEdit *field :
         {Child<QLineEdit>(Main(), "edGet"), Child<QLineEdit>(Main(), "edMedal"), Child<QLineEdit>(Main(), "edAward"),
          Child<QLineEdit>(Main(), "edDirector"), Child<QLineEdit>(Main(), "edRegNum")})
      QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    QCOMPARE(MemoLines(Child<QPlainTextEdit>(Main(), "mmFacults")->toPlainText()).first(), QStringLiteral("a"));
  }

  // Saving fewer electives over an older file: the old lines must not come
  // back (they would print later), while what other programs keep stays.
  void savingFewerLinesDropsTheOldOnes_data()
  {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("three lines") << QStringLiteral("a\nb\nc") << QStringList{"a", "b", "c", "", ""};
    QTest::newRow("empty memo") << QString() << QStringList(5, QString());
  }

  void savingFewerLinesDropsTheOldOnes()
  {
    QFETCH(QString, memo);
    QFETCH(QStringList, lines);
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    WaitIdle();
    const QString file = Path(QStringLiteral("k.bdf"));
    // The old file holds five lines plus a key and a section that the program does not write
    // itself.
    WriteBytes(file, "[mmFacults]\r\nLine1=1\r\nLine2=2\r\nLine3=3\r\nLine4=4\r\nLine5=5\r\nNote=kept\r\n"
                     "[Other]\r\nKey=value\r\n");
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(memo);
    Dialogs::setNextFileName(file);
    Child<QAction>(Main(), "acSaveBackData")->trigger();
    const QByteArray bytes = ReadBytes(file);
    // The foreign key and section must survive the save.
    QVERIFY2(bytes.contains("Note=kept\r\n") && bytes.contains("[Other]\r\nKey=value\r\n"), bytes.constData());
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(QStringLiteral("x"));
    Dialogs::setNextFileName(file);
    Child<QAction>(Main(), "acOpenBackData")->trigger();
    // Lines past the memo's own lines read back empty, not as the old 4 and 5.
    QCOMPARE(MemoLines(Child<QPlainTextEdit>(Main(), "mmFacults")->toPlainText()), lines);
  }

  void cancelledDialogsChangeNothing()
  {
    Child<QAction>(Main(), "acSideSwitch")->trigger();
    WaitIdle();
    Child<QPlainTextEdit>(Main(), "mmFacults")->setPlainText(QStringLiteral("keep"));
    // An empty file name stands for a cancelled file dialog.
    Dialogs::setNextFileName(QString());
    Child<QAction>(Main(), "acOpenBackData")->trigger();
    QCOMPARE(Child<QPlainTextEdit>(Main(), "mmFacults")->toPlainText(), QStringLiteral("keep"));
    Dialogs::setNextFileName(QString());
    Child<QAction>(Main(), "acSaveBackData")->trigger();
    QCOMPARE(QDir(FFolder->path()).entryList(QStringList{QStringLiteral("*.bdf")}), QStringList());
    // A cancelled dialog must not lead to any message box.
    QCOMPARE(CountShown(QStringLiteral("message")), 0);
  }
};

QTEST_MAIN(TestFontsBackData)
#include "tst_fontsbackdata.moc"
