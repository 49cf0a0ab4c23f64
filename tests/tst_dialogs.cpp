// The dialogs' seam: where a dialog goes to leave a part of the screen in
// sight, and what the standard print and font dialogs are made to show.

#include "app/uDialogs.h"

#include "TestWine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

/// The widget of a dialog with that object name; null when Qt has none.
QWidget *Named(QWidget &dialog, const char *name)
{
  // findChild searches every descendant by default, so widgets nested inside the Qt dialog's group
  // boxes and tab pages are found too; if several share the name, only the first found is
  // returned.
  return dialog.findChild<QWidget *>(QLatin1String(name));
}

/// What a group box or a button of a dialog says.
QString TextOf(QWidget *widget)
{
  // Group boxes are tried first because they carry a title rather than a text. The placeholder
  // returned for anything else keeps a widget of the wrong kind from passing when the expected
  // text is empty.
  if (auto *group = qobject_cast<QGroupBox *>(widget))
    return group->title();
  if (auto *button = qobject_cast<QAbstractButton *>(widget))
    return button->text();
  return QStringLiteral("<no text>");
}

} // namespace

class TestDialogs : public QObject
{
  Q_OBJECT

  QTemporaryDir FFolder;

  /// A printer that writes a PDF file: no print system is needed.
  void PdfPrinter(QPrinter &printer)
  {
    // PDF output to a file in the temporary folder lets QPrintDialog be built and shown without
    // any system printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FFolder.filePath(QStringLiteral("out.pdf")));
  }

private slots:
  void placeBeside_data()
  {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("keepClear");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("expected");
    const QRect fullHd(0, 0, 1920, 1050);
    const QRect hd(0, 0, 1366, 740);
    const QRect xga(0, 0, 1024, 740);
    // The dialog fits to the right of the area to keep clear, which ends at x 842, so it sits
    // flush with the window's right edge: 1920 − 800 = 1120. The top stays at the area's top, 130.
    QTest::newRow("maximized: over the right edge of the window")
        << QSize(800, 420) << QSize(520, 380) << QRect(208, 130, 635, 895) << fullHd << fullHd
        << QRect(1120, 130, 800, 420);
    // The window's right edge is 300 + 1112 = 1412, and 1412 − 500 = 912 starts past the area's
    // end at 807, so the full size fits inside the window.
    QTest::newRow("window amid the screen: at its right edge")
        << QSize(500, 420) << QSize(400, 380) << QRect(508, 230, 300, 400) << QRect(300, 100, 1112, 713) << fullHd
        << QRect(912, 230, 500, 420);
    // Here 1412 − 800 = 612 would cover the area ending at 807, so the dialog starts just past it
    // with an 8 px gap (808 + 8 = 816). It runs past the window but stays on the screen.
    QTest::newRow("window amid the screen, too narrow: past its edge, clear of the page")
        << QSize(800, 420) << QSize(520, 380) << QRect(508, 230, 300, 400) << QRect(300, 100, 1112, 713) << fullHd
        << QRect(816, 230, 800, 420);
    // To the right of the area, 624 + 8 = 632 leaves 1366 − 632 = 734 px. That is below the wanted
    // 800 but above the 520 minimum, so the width shrinks to 734.
    QTest::newRow("narrowed to the room on the right")
        << QSize(800, 420) << QSize(520, 380) << QRect(208, 130, 416, 587) << hd << hd << QRect(632, 130, 734, 420);
    // To the right only 1024 − 908 = 116 px remain, under the 400 minimum, so the dialog goes left
    // at full width: 600 − 8 − 500 = 92.
    QTest::newRow("left of it, whole") << QSize(500, 420) << QSize(400, 380) << QRect(600, 100, 300, 300) << xga << xga
                                       << QRect(92, 100, 500, 420);
    // On the left 600 − 8 = 592 px remain, under 800 but over 520, so the dialog starts at 0
    // narrowed to 592.
    QTest::newRow("left of it, narrowed")
        << QSize(800, 420) << QSize(520, 380) << QRect(600, 100, 300, 300) << xga << xga << QRect(0, 100, 592, 420);
    // The right side gives 216 px and the left 292, both under the 520 minimum. The dialog keeps
    // its full size against the screen's right edge (1024 − 800 = 224), even though it then covers
    // part of the area.
    QTest::newRow("no room on either side: at the screen's right edge")
        << QSize(800, 420) << QSize(520, 380) << QRect(300, 100, 500, 300) << xga << xga << QRect(224, 100, 800, 420);
    // At y 600 the 420 px height would pass the screen bottom at 740, so the dialog moves up to
    // 740 − 420 = 320.
    QTest::newRow("kept on the screen below")
        << QSize(500, 420) << QSize(400, 380) << QRect(208, 600, 300, 100) << xga << xga << QRect(524, 320, 500, 420);
    // A height of 900 exceeds the 740 px screen, so the top is pinned to 0 and the height is kept
    // rather than cut.
    QTest::newRow("taller than the screen: at its top")
        << QSize(500, 900) << QSize(400, 800) << QRect(208, 130, 300, 400) << xga << xga << QRect(524, 0, 500, 900);
    // The same rules apply in the second screen's own coordinates: its right edge is 1920 + 1366 =
    // 3286, and 3286 − 500 = 2786.
    QTest::newRow("a second screen right of the first")
        << QSize(500, 420) << QSize(400, 380) << QRect(2128, 130, 416, 587) << QRect(1920, 0, 1366, 740)
        << QRect(1920, 0, 1366, 740) << QRect(2786, 130, 500, 420);
  }

  void placeBeside()
  {
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    QFETCH(QRect, keepClear);
    QFETCH(QRect, window);
    QFETCH(QRect, screen);
    QFETCH(QRect, expected);
    QCOMPARE(Dialogs::placeBeside(size, minimum, keepClear, window, screen), expected);
  }

  void questionButtonsSayWhatTheyDo_data()
  {
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("escape");
    QTest::newRow("print or not") << QString() << int(QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("all, skip the printed, or nothing")
        << QStringLiteral("Скасувати") << int(QMessageBox::No) << int(QMessageBox::Cancel);
  }
  void questionButtonsSayWhatTheyDo()
  {
    QFETCH(QString, cancel);
    QFETCH(int, defaultButton);
    QFETCH(int, escape);
    QMessageBox box;
    // The fields are the Yes text, the No text, the Cancel text and the default button, judging by
    // the checks below; an empty Cancel text must leave the box without a Cancel button.
    const Dialogs::TQuestion question{QStringLiteral("Друкувати всі"), QStringLiteral("Пропустити надруковані"), cancel,
                                      QMessageBox::StandardButton(defaultButton)};
    Dialogs::prepareQuestion(box, question);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("Друкувати всі"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("Пропустити надруковані"));
    QCOMPARE(box.button(QMessageBox::Cancel) != nullptr, !cancel.isEmpty());
    if (!cancel.isEmpty())
      QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    // Enter presses the default; Escape the one that spends nothing.
    QCOMPARE(box.defaultButton(), box.button(QMessageBox::StandardButton(defaultButton)));
    // With no Cancel button, Escape falls to No; with one, it falls to Cancel.
    QCOMPARE(box.escapeButton(), box.button(QMessageBox::StandardButton(escape)));
  }

  // "Зупинити" is heard at once: the window stays, says it stops after the
  // pupil being printed, and a later step does not hide that.
  void stopIsHeard()
  {
    QWidget parent;
    parent.show();
    const std::unique_ptr<Dialogs::TProgress> progress = Dialogs::progress(&parent, QStringLiteral("Друк"), 3);
    progress->Step(0, QStringLiteral("Друкується 1 із 3"));
    auto *dialog = parent.findChild<QProgressDialog *>(QStringLiteral("ProgressDialog"));
    QVERIFY(dialog);
    QVERIFY(!progress->Stopped());
    QVERIFY(dialog->isVisible());
    // findChild returns the first QPushButton found, which is taken to be the stop button.
    auto *stop = dialog->findChild<QPushButton *>();
    QVERIFY(stop);
    stop->click();
    QVERIFY(progress->Stopped());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->labelText(), QStringLiteral("Зупиняю після поточного учня…"));
    progress->Step(1, QStringLiteral("Друкується 2 із 3"));
    // The next Step must not overwrite the stopping message with its own text.
    QCOMPARE(dialog->labelText(), QStringLiteral("Зупиняю після поточного учня…"));
  }

  void printDialogOffersNoPageRange()
  {
    // On Windows the native dialog is used, so Qt's widgets with these object names do not exist.
    if (QSysInfo::productType() == QLatin1String("windows"))
      QSKIP("Windows shows its own print dialog, in the system's language");
    QPrinter printer;
    PdfPrinter(printer);
    QPrintDialog dialog(&printer);
    Dialogs::preparePrintDialog(dialog);
    // Qt shows the range again each time the dialog is shown.
    for (int showing = 1; showing <= 2; ++showing) {
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      // These are the object names of widgets inside Qt's own print dialog.
      for (const char *name : {"gbPrintRange", "collate", "reverse"}) {
        QWidget *widget = Named(dialog, name);
        QVERIFY2(widget, name);
        QVERIFY2(widget->isHidden(), qPrintable(QStringLiteral("%1 shown %2").arg(name).arg(showing)));
      }
      // Copies must stay offered while the other choices are hidden.
      QVERIFY(Named(dialog, "copies") && !Named(dialog, "copies")->isHidden());
      dialog.hide();
    }
  }

  void printDialogTexts_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("duplex") << "duplex" << QStringLiteral("Двосторонній друк");
    QTest::newRow("noDuplex") << "noDuplex" << QStringLiteral("Вимкнено");
    QTest::newRow("duplexLong") << "duplexLong" << QStringLiteral("По довгій стороні");
    QTest::newRow("duplexShort") << "duplexShort" << QStringLiteral("По короткій стороні");
  }

  void printDialogTexts()
  {
    if (QSysInfo::productType() == QLatin1String("windows"))
      QSKIP("Windows shows its own print dialog, in the system's language");
    QFETCH(QString, name);
    QFETCH(QString, text);
    QPrinter printer;
    PdfPrinter(printer);
    QPrintDialog dialog(&printer);
    Dialogs::preparePrintDialog(dialog);
    QWidget *widget = Named(dialog, qPrintable(name));
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(TextOf(widget), text);
  }

  void printerPropertiesTexts()
  {
    if (QSysInfo::productType() == QLatin1String("windows"))
      QSKIP("Windows shows its own print dialog, in the system's language");
    QPrinter printer;
    PdfPrinter(printer);
    QPrintDialog dialog(&printer);
    Dialogs::preparePrintDialog(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *properties = qobject_cast<QPushButton *>(Named(dialog, "properties"));
    QVERIFY(properties);
    // The properties dialog is made and run when asked for.
    QString tab = QStringLiteral("<not shown>");
    // The zero-delay timer fires inside the event loop that the properties dialog runs when
    // click() opens it. It records the tab title of the page with that object name and rejects the
    // dialog so click() can return. If no dialog is visible, tab keeps its "<not shown>" value and
    // the comparison fails.
    QTimer::singleShot(0, &dialog, [&dialog, &tab] {
      for (QDialog *child : dialog.findChildren<QDialog *>())
        if (child->isVisible()) {
          for (QTabWidget *tabs : child->findChildren<QTabWidget *>())
            if (QWidget *page = child->findChild<QWidget *>(QStringLiteral("cupsPropertiesPage")))
              if (tabs->indexOf(page) >= 0)
                tab = tabs->tabText(tabs->indexOf(page));
          child->reject();
        }
    });
    properties->click();
    QCOMPARE(tab, QStringLiteral("Додатково"));
  }

  void fontDialogSampleReadable()
  {
    if (RunningUnderWine())
      QSKIP("Qt's font dialog hangs or crashes on the font list Wine 8 gives it");
    QFont font(QStringLiteral("Times New Roman"));
    // QFontInfo gives the family actually matched, so the dialog starts from a face that exists on
    // this machine.
    font.setFamily(QFontInfo(font).family());
    font.setPointSize(20);
    QFontDialog dialog(font);
    Dialogs::prepareFontDialog(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // This object name belongs to the sample line edit inside Qt's font dialog.
    auto *sample = dialog.findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
    QVERIFY(sample);
    // Room for two lines of the sample's own font.
    QVERIFY2(sample->height() >= 2 * QFontMetrics(sample->font()).height(),
             qPrintable(QStringLiteral("%1 px for a font %2 px high")
                            .arg(sample->height())
                            .arg(QFontMetrics(sample->font()).height())));
    // Cyrillic letters, as the blank is printed in them.
    QVERIFY(std::any_of(sample->text().cbegin(), sample->text().cend(),
                        [](QChar c) { return c.script() == QChar::Script_Cyrillic; }));
    // No effects: a printed font has no underline, strike-out or colour here.
    for (QCheckBox *effect : dialog.findChildren<QCheckBox *>())
      QVERIFY(!effect->isVisibleTo(&dialog));
  }
};

// QTEST_MAIN builds a QApplication because the tests create widgets.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
