// Files opened from the desktop: named on the command line (as a path or a
// file: address) or dropped onto the main window, each opened by its kind;
// a file that cannot be read or is of no known kind changes nothing.

#include "app/frmMain.h"
#include "app/uImporter.h"
#include "app/uOpenedFile.h"
#include "layout/uLayout.h"
#include "store/uAppPaths.h"
#include "store/uBackData.h"
#include "store/uSettings.h"

#include "TestFiles.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <memory>

namespace {

QString Fixture(const QString &name)
{
  // Joins the name onto the fixtures folder given by the ORNAVEL_FIXTURES macro.
  return QStringLiteral(ORNAVEL_FIXTURES "/") + name;
}

/// How a file reaches the window.
enum class TRoute { CommandLine, FileAddress, Drop };

/// What the window shows of each kind of file, to see what an open changed.
struct TWindowState
{
  // Pupils' names, taken from their FIO fields in document order.
  QStringList Pupils;
  // Grade index: the workbook rows expect 1 for a 9th grade and 2 for an 11th.
  int Grade = 0;
  QString LayoutFile;
  int SeriaX = 0;
  bool BackSide = false;
  QString Director;
  QString Title;
  // Settings are kept as the raw bytes of the settings file, so any rewrite of that file counts as
  // a change.
  QByteArray Settings;

  // The defaulted comparison covers every field, so a refused open must leave all of them equal.
  bool operator==(const TWindowState &) const = default;
};

} // namespace

// Registering TRoute lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TRoute)

class TestOpenFiles : public QObject
{
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<TMainF> FMain;

  TMainF &Main() { return *FMain; }
  QString Path(const QString &name) const { return FFolder->filePath(name); }

  TWindowState State()
  {
    TWindowState state;
    for (const TPupil &pupil : Main().Document().Pupils())
      state.Pupils << pupil.FIO;
    state.Grade = GradeIndex(Main().Document().Grade());
    state.LayoutFile = Main().Document().Layout().LayoutFileName();
    // SeriaX: the series line's position. WriteLayout sets it to 40; layoutOverUnsavedChanges
    // expects 30 when the layout is not applied.
    state.SeriaX = Main().Document().Layout().Line(TLayoutItem::SeriaLine)->X();
    state.BackSide = Main().Document().BackSideShown();
    state.Director = Child<QLineEdit>(Main(), "edDirector")->text();
    state.Title = Main().windowTitle();
    state.Settings = ReadBytes(SettingsFileName());
    return state;
  }

  /// Sends the files to the window the way `route` does.
  void Open(TRoute route, const QStringList &paths)
  {
    // The first argument stands for the program name. CommandLineFiles must skip it and return
    // only the files.
    QStringList arguments{QStringLiteral("ornavel")};
    QList<QUrl> urls;
    for (const QString &path : paths) {
      // With the FileAddress route the argument is a file: address. The comparison on the next
      // line then checks that it is turned back into the plain path.
      arguments << (route == TRoute::FileAddress ? QUrl::fromLocalFile(path).toString() : path);
      urls << QUrl::fromLocalFile(path);
    }
    if (route != TRoute::Drop) {
      QCOMPARE(CommandLineFiles(arguments), paths);
      // CommandLineFiles runs again here instead of reusing its earlier result, so the window gets
      // exactly what the command line yields.
      Main().OpenFiles(CommandLineFiles(arguments));
      return;
    }
    QVERIFY(Drop(urls));
  }

  /// Drags the addresses over the middle of the window and drops them there,
  /// through the window system's window as a real drag arrives: the widget
  /// under the mouse that takes drops gets them. False when it refused them.
  bool Drop(const QList<QUrl> &urls)
  {
    QMimeData data;
    data.setUrls(urls);
    QWindow *window = Main().windowHandle();
    const QPoint middle = Main().rect().center();
    // The drag enters at the centre of the window. A refused enter is followed by a leave, as a
    // real drag would be, and no drop is sent.
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(window, &leave);
      return false;
    }
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // The dropped files open once the drop is over.
    WaitIdle();
    return drop.isAccepted();
  }

  /// A layout file whose series line stands at 40 mm.
  QString WriteLayout()
  {
    // The non-Latin name with a space puts such a path through every route.
    const QString path = Path(QStringLiteral("бланк 2013.blf"));
    TLayout layout;
    // This sets the series line to 40, the value the layout rows later read back as SeriaX.
    layout.SetFieldText(QStringLiteral("edSeriaX"), QStringLiteral("40"));
    layout.SaveLayoutFile(path);
    return path;
  }

  /// Back-side data as the program writes it: it starts with [mmFacults].
  QString WriteBackData()
  {
    const QString path = Path(QStringLiteral("задня.bdf"));
    TBackData data;
    data.Facults = QStringList{QStringLiteral("Хореографія")};
    data.Director = QStringLiteral("Петренко П. П.");
    // Written the way the program writes back-side data; the "back fields" row instead builds a
    // file by hand with only a [Fields] section.
    WriteBackDataFile(path, data);
    return path;
  }

  static void AddRoutes(const char *name, const QString &file, const QString &kind)
  {
    // Adds three rows per file, one per route, named like "layout file, drop".
    for (const auto &[route, routeName] :
         {std::pair{TRoute::CommandLine, "command line"}, std::pair{TRoute::FileAddress, "file address"},
          std::pair{TRoute::Drop, "drop"}})
      QTest::addRow("%s, %s", name, routeName) << route << file << kind;
  }

private slots:
  void initTestCase() { PrepareWindowTests(); }

  void init()
  {
    FFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(FFolder->isValid());
    ResetWindowTest(*FFolder);
    // A fixed size and an exposed window give Drop's centre point a real widget underneath it.
    FMain = std::make_unique<TMainF>();
    FMain->resize(1200, 800);
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
  }

  void cleanup()
  {
    FMain.reset();
    // Clears the program-folder override so the next test starts without it.
    SetProgramFolderOverride(QString());
  }

  void openByKind_data()
  {
    QTest::addColumn<TRoute>("route");
    // A fixture's name, or one of the files the test makes: "layout", "back
    // data", "back fields", "named otherwise", "text", "missing", "folder".
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    AddRoutes("xls workbook, 9th grade", QStringLiteral("class9.xls"), QStringLiteral("workbook 9"));
    AddRoutes("xlsx workbook, 11th grade", QStringLiteral("grade_11.xlsx"), QStringLiteral("workbook 11"));
    AddRoutes("ods workbook", QStringLiteral("class9.ods"), QStringLiteral("workbook 9"));
    AddRoutes("workbook named otherwise", QStringLiteral("named otherwise"), QStringLiteral("workbook 9"));
    AddRoutes("layout file", QStringLiteral("layout"), QStringLiteral("layout"));
    AddRoutes("back-side data", QStringLiteral("back data"), QStringLiteral("back data"));
    AddRoutes("back-side data, fields only", QStringLiteral("back fields"), QStringLiteral("back data"));
    AddRoutes("missing file", QStringLiteral("missing"), QStringLiteral("unreadable"));
    AddRoutes("a folder", QStringLiteral("folder"), QStringLiteral("unreadable"));
    AddRoutes("plain text", QStringLiteral("text"), QStringLiteral("unknown"));
    AddRoutes("text named as a workbook", QStringLiteral("text.xlsx"), QStringLiteral("refused workbook"));
  }

  void openByKind()
  {
    QFETCH(TRoute, route);
    QFETCH(QString, file);
    QFETCH(QString, kind);

    QString path;
    if (file == QLatin1String("layout")) {
      path = WriteLayout();
    } else if (file == QLatin1String("back data")) {
      path = WriteBackData();
    } else if (file == QLatin1String("back fields")) {
      path = Path(QStringLiteral("поля.bdf"));
      // Only a [Fields] section with edDirector: the file must still be taken as back-side data
      // and set the director's name.
      WriteBytes(path, "[Fields]\r\nedDirector=\xCF\xE5\xF2\xF0\xE5\xED\xEA\xEE \xCF. \xCF.\r\n");
    } else if (file == QLatin1String("named otherwise")) {
      path = Path(QStringLiteral("клас.dat"));
      // A workbook under a .dat name: its kind has to be judged from its contents, not its
      // extension.
      QVERIFY(QFile::copy(Fixture(QStringLiteral("class9.xlsx")), path));
    } else if (file == QLatin1String("text")) {
      path = Path(QStringLiteral("нотатки.txt"));
      WriteBytes(path, "[Notes]\r\nnot a file of the program\r\n");
    } else if (file == QLatin1String("missing")) {
      // The file is never created, so the open must report it as unreadable.
      path = Path(QStringLiteral("немає.xls"));
    } else if (file == QLatin1String("folder")) {
      path = Path(QStringLiteral("тека.blf"));
      // A folder with a layout extension must also be reported as unreadable.
      QVERIFY(QDir().mkdir(path));
    } else {
      path = Fixture(file);
    }
    // Read before the open, so each branch can check the file was left as it was.
    const QByteArray bytes = ReadBytes(path);
    const TWindowState before = State();

    Open(route, {path});

    const TWindowState after = State();
    // The messages give the path with native separators, so the expected texts use the same form.
    const QString shownName = QDir::toNativeSeparators(path);
    if (kind.startsWith(QLatin1String("workbook"))) {
      QVERIFY2(Messages().isEmpty(), qPrintable(Messages().join(QLatin1Char('\n'))));
      QVERIFY(!after.Pupils.isEmpty());
      QCOMPARE(after.Pupils.size(), Child<QListWidget>(Main(), "lbPupils")->count());
      // A workbook with "11" in its kind must set grade index 2; the others must set 1.
      QCOMPARE(after.Grade, kind.endsWith(QLatin1String("11")) ? 2 : 1);
      QVERIFY(Child<QAction>(Main(), "acPrint")->isEnabled());
      QCOMPARE(after.LayoutFile, before.LayoutFile);
    } else if (kind == QLatin1String("layout")) {
      QVERIFY2(Messages().isEmpty(), qPrintable(Messages().join(QLatin1Char('\n'))));
      QCOMPARE(after.LayoutFile, path);
      QCOMPARE(after.SeriaX, 40);
      // The title ends with the layout's base name in quotes, without its extension.
      QVERIFY2(after.Title.endsWith(QStringLiteral("\"бланк 2013\"")), qPrintable(after.Title));
      // Remembered for the next start, and the file itself left as it was.
      QCOMPARE(ReadSettingsFile().LastFileName, path);
      QCOMPARE(ReadBytes(path), bytes);
      // A freshly opened layout has nothing unsaved, so saving the blank settings stays disabled.
      QVERIFY(!Child<QAction>(Main(), "acSaveBlankSettings")->isEnabled());
    } else if (kind == QLatin1String("back data")) {
      QVERIFY2(Messages().isEmpty(), qPrintable(Messages().join(QLatin1Char('\n'))));
      QVERIFY(after.BackSide);
      QVERIFY(Child<QAction>(Main(), "acSideSwitch")->isChecked());
      QCOMPARE(after.Director, QStringLiteral("Петренко П. П."));
      // Only the file the program wrote has the [mmFacults] section; the fields-only file sets
      // just the director.
      if (file == QLatin1String("back data"))
        QCOMPARE(Child<QPlainTextEdit>(Main(), "mmFacults")->toPlainText().split(QLatin1Char('\n')).first(),
                 QStringLiteral("Хореографія"));
      QCOMPARE(after.Pupils, before.Pupils);
      QCOMPARE(after.LayoutFile, before.LayoutFile);
    } else {
      // Unreadable, unknown and refused workbook files each give one error message and leave the
      // whole window state as it was.
      const QStringList messages = Messages();
      QCOMPARE(messages.size(), 1);
      const QString expected =
          kind == QLatin1String("unreadable") ? QStringLiteral("Не вдалося прочитати файл \"%1\".").arg(shownName)
          : kind == QLatin1String("unknown")
              ? QStringLiteral("Файл \"%1\" не є ні книгою MS Excel чи OpenDocument, ні макетом бланку (.blf), ні "
                               "даними задньої сторінки (.bdf).\r\rЙого не відкрито.")
                    .arg(shownName)
              : QStringLiteral("Не вдалося відкрити книгу \"%1\".").arg(shownName);
      // Only the start is compared, since the message may carry more text after it.
      QVERIFY2(messages.constFirst().startsWith(expected), qPrintable(messages.constFirst()));
      QCOMPARE(Dialogs::shown().constLast().MessageIcon, Dialogs::Icon::Error);
      QVERIFY(after == before);
      QCOMPARE(ReadBytes(path), bytes);
    }
  }

  void refusedFileAfterAnImportKeepsTheClass()
  {
    Open(TRoute::Drop, {Fixture(QStringLiteral("grade_11.xlsx"))});
    const TWindowState before = State();
    QVERIFY(!before.Pupils.isEmpty());
    // The earlier dialogs are cleared, so only the message from the second open is counted.
    Dialogs::clearShown();
    Open(TRoute::CommandLine, {Path(QStringLiteral("немає.ods"))});
    QCOMPARE(Messages().size(), 1);
    QVERIFY(State() == before);
  }

  void oneDropOpensEveryFile()
  {
    const QString layout = WriteLayout();
    // One drop carries two files of different kinds. Both must open with no message: the class
    // from the workbook and the layout from the file.
    Open(TRoute::Drop, {Fixture(QStringLiteral("grade_11.xlsx")), layout});
    QVERIFY(Messages().isEmpty());
    QCOMPARE(GradeIndex(Main().Document().Grade()), 2);
    QVERIFY(!Main().Document().Pupils().isEmpty());
    QCOMPARE(Main().Document().Layout().LayoutFileName(), layout);
  }

  void dropOfNoLocalFileIsRefused()
  {
    const TWindowState before = State();
    // A web address and an empty list are both refused at the drag's entry, and no dialog is
    // shown.
    QVERIFY(!Drop({QUrl(QStringLiteral("https://ornavel.example.org/class9.xls"))}));
    QVERIFY(!Drop({}));
    QVERIFY(Dialogs::shown().isEmpty());
    QVERIFY(State() == before);
  }

  void layoutOverUnsavedChanges_data()
  {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("applied");
    // "No" drops the unsaved change and applies the layout; "Cancel" keeps both the change and the
    // current layout.
    QTest::newRow("changes dropped") << int(QMessageBox::No) << true;
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << false;
  }

  void layoutOverUnsavedChanges()
  {
    QFETCH(int, answer);
    QFETCH(bool, applied);
    const QString layout = WriteLayout();
    // An unsaved move of another line than the one the file places.
    TLayoutLine *number = Main().Document().Layout().Line(TLayoutItem::NumberLine);
    // A 1 mm move of the number line, registered as an edit, makes the layout count as modified.
    number->SetX(number->X() + 1);
    Main().Document().LayoutEdited(QStringLiteral("Переміщення лінії"));
    QVERIFY(Main().LayoutModified());
    // This sets the answer the next dialog will get, here the save question about unsaved layout
    // changes.
    Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
    Open(TRoute::CommandLine, {layout});
    QCOMPARE(Messages(), QStringList{QStringLiteral("Зміни макету бланку не збережені! Зберегти?")});
    QCOMPARE(Main().Document().Layout().LayoutFileName(), applied ? layout : QString());
    // When the open is cancelled the series line stays at 30, where it stood before; applying the
    // file moves it to 40.
    QCOMPARE(Main().Document().Layout().Line(TLayoutItem::SeriaLine)->X(), applied ? 40 : 30);
    QCOMPARE(Main().LayoutModified(), !applied);
  }

  // The workbook imported is followed as it is saved anew: after a quiet
  // moment the list and the check follow and the chosen pupil stays; a file
  // caught half written changes nothing, and the next save is read.
  void workbookFollowedAsItIsSaved()
  {
    const QString book = Path(QStringLiteral("клас.xlsx"));
    QVERIFY(QFile::copy(Fixture(QStringLiteral("class9.xlsx")), book));
    // Makes the copy writable for its owner so the saves below can overwrite it.
    QVERIFY(QFile::setPermissions(book, QFile::permissions(book) | QFileDevice::WriteOwner));
    Open(TRoute::CommandLine, {book});
    auto *list = Child<QListWidget>(Main(), "lbPupils");
    QCOMPARE(list->count(), 4);
    // Selecting the third pupil lets the checks below see that the choice survives each reload.
    list->setCurrentRow(2);
    const QString chosen = Main().Document().SelectedPupil()->FIO;
    auto *status = Child<QStatusBar>(Main(), "sStatusBar");
    // Truncates and rewrites the workbook in place, the way a program saving it would.
    const auto save = [&book](const QByteArray &bytes) {
      QFile file(book);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QCOMPARE(file.write(bytes), bytes.size());
    };

    status->clearMessage();
    // Only the first 300 bytes: a file caught half written. After the quiet period and a margin,
    // the list, the choice and the status must be unchanged.
    save(ReadBytes(Fixture(QStringLiteral("class9.xlsx"))).left(300));
    QTest::qWait(TImporter::QuietMs + 800);
    QCOMPARE(list->count(), 4);
    QCOMPARE(Main().Document().SelectedPupil()->FIO, chosen);
    QVERIFY(!status->currentMessage().startsWith(QStringLiteral("Книгу оновлено")));

    // Legacy .xls contents under the .xlsx name are read all the same, and the status names the
    // file.
    save(ReadBytes(Fixture(QStringLiteral("class9.xls"))));
    QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().startsWith(QStringLiteral("Книгу оновлено: клас.xlsx")), 5000);
    QCOMPARE(list->count(), 4);
    QCOMPARE(Main().Document().SelectedPupil()->FIO, chosen);

    save(ReadBytes(Fixture(QStringLiteral("grade_11.xlsx"))));
    QTRY_COMPARE_WITH_TIMEOUT(GradeIndex(Main().Document().Grade()), 2, 5000);
    // After the 11th-grade contents are read, the list must show as many rows as the document has
    // pupils.
    QCOMPARE(list->count(), int(Main().Document().Pupils().size()));

    // A program that removes the file and writes it anew a while later (a
    // slow share): the class stays, and the file is read once it is back.
    QVERIFY(QFile::remove(book));
    // Waiting past twice the quiet period while the file is gone must keep the 11th grade.
    QTest::qWait(TImporter::QuietMs * 2 + 300);
    QCOMPARE(GradeIndex(Main().Document().Grade()), 2);
    // Once the 9th-grade file reappears it is read: the grade returns to 1 and the list to four
    // pupils.
    save(ReadBytes(Fixture(QStringLiteral("class9.xlsx"))));
    QTRY_COMPARE_WITH_TIMEOUT(GradeIndex(Main().Document().Grade()), 1, 5000);
    QCOMPARE(list->count(), 4);
  }
};

QTEST_MAIN(TestOpenFiles)
#include "tst_openfiles.moc"
