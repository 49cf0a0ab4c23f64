// The printer offset dialog: it names the printer and says which way the
// offset moves the print, shows the offset the printer has, takes X and Y
// typed with either decimal separator, and refuses what is no offset with a
// message while it stays open.

#include "TestSupport.h"
#include "app/frmPrinterOffset.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// Drives the printer offset dialog through its own widgets, which it finds by object name with
// Child. Before each test function and each data row, init builds a new dialog for the printer
// "blank" with an offset of 1.5 mm across and -0.7 mm down, then shows it and waits until it is
// exposed. With Dialogs scripted, any message the dialog raises is read back afterwards through
// Messages() and Dialogs::shown(). Enter is the usual way values reach the dialog: it sets both
// fields, then clicks OK.
class TestPrinterOffsetDialog : public QObject
{
  Q_OBJECT

  std::unique_ptr<TPrinterOffsetF> FDlg;

  // FDlg is owned here, replaced in init and released in cleanup, so no test sees another test's
  // typing or result; Dlg() is valid only between those two.
  TPrinterOffsetF &Dlg() { return *FDlg; }

  /// Types the two fields and presses OK.
  void Enter(const QString &x, const QString &y)
  {
    // setText changes the field without key events, so nothing is checked until OK is clicked.
    Child<QLineEdit>(Dlg(), "edOffsetX")->setText(x);
    Child<QLineEdit>(Dlg(), "edOffsetY")->setText(y);
    // The click has to come after both fields are set, because OK reads X and Y together. A
    // refused pair leaves the same dialog open for a second Enter.
    QTest::mouseClick(Child<QPushButton>(Dlg(), "btnOK"), Qt::LeftButton);
  }

private slots:
  // Set once for the whole run. init only empties what the previous test scripted or recorded.
  void initTestCase() { Dialogs::setScripted(true); }

  void init()
  {
    // Both lists are emptied before the dialog exists, so a message left over from the previous
    // row can't satisfy or spoil this row's count.
    Dialogs::clearScript();
    Dialogs::clearShown();
    // The fields show these as "1,5" and "-0,7". Offset() must still return them after a refusal
    // or a Cancel.
    FDlg = std::make_unique<TPrinterOffsetF>(QStringLiteral("blank"), QPointF(1.5, -0.7));
    Dlg().show();
    // The mouse click in Enter needs the button on screen.
    QVERIFY(QTest::qWaitForWindowExposed(FDlg.get()));
  }

  void cleanup() { FDlg.reset(); }

  void namesThePrinterAndTheSign()
  {
    QCOMPARE(Dlg().windowTitle(), QStringLiteral("Зсув друку для принтера"));
    QCOMPARE(Child<QLabel>(Dlg(), "lblPrinter")->text(), QStringLiteral("Принтер: «blank»"));
    const QString sign = Child<QLabel>(Dlg(), "lblSign")->text();
    // contains rather than equality, so the label may hold more than these phrases. On a mismatch
    // the whole label text is printed.
    QVERIFY2(sign.contains(QStringLiteral("Додатне X зсуває друк праворуч")), qPrintable(sign));
    QVERIFY2(sign.contains(QStringLiteral("додатне Y \u2014 вниз")), qPrintable(sign));
    // The printer's offset as it is now.
    QCOMPARE(Child<QLineEdit>(Dlg(), "edOffsetX")->text(), QStringLiteral("1,5"));
    QCOMPARE(Child<QLineEdit>(Dlg(), "edOffsetY")->text(), QStringLiteral("-0,7"));
  }

  void accepted_data()
  {
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QPointF>("offset");
    // Each row gives the two typed strings and the point Offset() must return after OK.
    QTest::newRow("comma decimals") << "2,5"
                                    << "-0,3" << QPointF(2.5, -0.3);
    // Spaces around " 0.1 " are ignored, and "3." with nothing after the point reads as 3.
    QTest::newRow("point decimals, blanks") << " 0.1 "
                                            << "3." << QPointF(0.1, 3);
    // Both ends of the range are accepted: -20 and 20,0 give exactly -20 and 20.
    QTest::newRow("the limits") << "-20"
                                << "20,0" << QPointF(-20, 20);
    // A leading U+2212 minus counts as a sign, so this row reads as -1.
    QTest::newRow("typographic minus") << "\u22121"
                                       << "0" << QPointF(-1, 0);
    QTest::newRow("no offset") << "0"
                               << "0,0" << QPointF(0, 0);
  }

  void accepted()
  {
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QPointF, offset);
    Enter(x, y);
    // An accepted offset raises no message of any kind.
    QCOMPARE(Dialogs::shown().size(), 0);
    QCOMPARE(Dlg().result(), int(QDialog::Accepted));
    QVERIFY(!Dlg().isVisible());
    // Offset() returns the parsed pair only once OK has accepted it. Before that it holds what
    // init passed.
    QCOMPARE(Dlg().Offset(), offset);
  }

  // A field that holds no offset: the message names the field and the
  // fault, the field's text is selected for typing over, and the dialog
  // stays open with the offset it had.
  void refused_data()
  {
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("X no number") << "abc"
                                 << "0"
                                 << "edOffsetX"
                                 << "По горизонталі (X): «abc» не є числом.";
    // Exponent notation gets the same "not a number" message as letters do.
    QTest::newRow("X exponent") << "1e1"
                                << "0"
                                << "edOffsetX"
                                << "По горизонталі (X): «1e1» не є числом.";
    QTest::newRow("X empty") << ""
                             << "0"
                             << "edOffsetX"
                             << "По горизонталі (X): Зсув не вказано.";
    // 20 is accepted and 20,5 is past it; the message repeats the value with a comma.
    QTest::newRow("X beyond 20 mm") << "20,5"
                                    << "0"
                                    << "edOffsetX"
                                    << "По горизонталі (X): Зсув 20,5 мм виходить за межі: допускається від -20 до "
                                       "20 мм.";
    QTest::newRow("Y beyond -20 mm") << "0"
                                     << "-25"
                                     << "edOffsetY"
                                     << "По вертикалі (Y): Зсув -25 мм виходить за межі: допускається від -20 до 20 "
                                        "мм.";
    // 0,25 has a second decimal digit, which is finer than the 0.1 mm step.
    QTest::newRow("Y finer than 0.1 mm") << "1"
                                         << "0,25"
                                         << "edOffsetY"
                                         << "По вертикалі (Y): Зсув 0,25 мм задано точніше, ніж до 0,1 мм.";
    // With both fields wrong, only X is reported, since each press gives at most one message.
    QTest::newRow("both wrong: X first") << "x"
                                         << "y"
                                         << "edOffsetX"
                                         << "По горизонталі (X): «x» не є числом.";
  }

  void refused()
  {
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, field);
    QFETCH(QString, message);
    Enter(x, y);
    // Exactly one message, equal to the expected text word for word.
    QCOMPARE(Messages(), QStringList{message});
    QCOMPARE(Dialogs::shown().constFirst().MessageIcon, Dialogs::Icon::Error);
    QVERIFY(Dlg().isVisible());
    QCOMPARE(Dlg().result(), int(QDialog::Rejected));
    // The refused typing leaves the dialog's offset at the pair init gave.
    QCOMPARE(Dlg().Offset(), QPointF(1.5, -0.7));
    auto *edit = Child<QLineEdit>(Dlg(), qPrintable(field));
    // The whole text is selected, so the next keystroke replaces it.
    QCOMPARE(edit->selectedText(), edit->text());
    // Put right, it is taken.
    Dialogs::clearShown();
    // Shown messages were cleared just above, so the empty check below counts only this press. The
    // dialog is still open, and a valid pair now closes it as Accepted.
    Enter(QStringLiteral("1"), QStringLiteral("-1"));
    QCOMPARE(Messages(), QStringList());
    QCOMPARE(Dlg().result(), int(QDialog::Accepted));
    QCOMPARE(Dlg().Offset(), QPointF(1, -1));
  }

  void cancelKeepsTheOffset()
  {
    // The typed value is never confirmed, so Cancel must drop it and keep 1.5, -0.7.
    Child<QLineEdit>(Dlg(), "edOffsetX")->setText(QStringLiteral("5"));
    QTest::mouseClick(Child<QPushButton>(Dlg(), "btnCancel"), Qt::LeftButton);
    QCOMPARE(Dlg().result(), int(QDialog::Rejected));
    QVERIFY(!Dlg().isVisible());
    QCOMPARE(Dlg().Offset(), QPointF(1.5, -0.7));
    QCOMPARE(Dialogs::shown().size(), 0);
  }
};

QTEST_MAIN(TestPrinterOffsetDialog)
#include "tst_printeroffsetdialog.moc"
