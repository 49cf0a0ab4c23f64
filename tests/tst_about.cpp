// The about box: its texts, the two links and what they open, OK, and a
// fixed box that shows all of its contents in the middle of the screen.

#include "app/frmAbout.h"
#include "uVersion.h"
#include "web/CommonNetUtils.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {
// A site and an address under a reserved example domain, so nothing real is ever reached.
// initTestCase hands both to the setters before init builds the first box.
const QString Site = QStringLiteral("https://site.test.example.org/ornavel/");
const QString Email = QStringLiteral("help@test.example.org");
} // namespace

// Each test function, and each data row, gets a fresh box from init and loses it in cleanup. Links
// never leave the process: their addresses land in FOpened.
class TestAbout : public QObject
{
  Q_OBJECT

  std::unique_ptr<TAboutBox> FBox;
  // The parent window, made only by fixedCentredAndWhole's parented row. It is null in every other
  // test.
  std::unique_ptr<QWidget> FOwner;
  // Every address the box asked to open, in order. The handler set in initTestCase catches them in
  // place of a browser or mail program. init empties it, so each row sees only its own.
  QStringList FOpened;

private slots:
  void initTestCase()
  {
    // The handler returns true, so the box sees each open as one that worked.
    SetOpenUrlHandler([this](const QString &address) {
      FOpened << address;
      return true;
    });
    SetProductSiteUrl(Site);
    SetSupportEmail(Email);
  }

  void cleanupTestCase()
  {
    // Empties the handler, the site and the address, so nothing set here outlasts this test
    // program's run.
    SetOpenUrlHandler({});
    SetProductSiteUrl(QString());
    SetSupportEmail(QString());
  }

  void init()
  {
    FOpened.clear();
    // A new box per row, so a row that shows, closes or reparents the box leaves nothing for the
    // next.
    FBox = std::make_unique<TAboutBox>();
  }

  void cleanup()
  {
    // The box must go before its owner. In the parented row the owner deletes its child widgets,
    // so resetting FOwner first would leave FBox holding a deleted box and delete it twice.
    FBox.reset();
    FOwner.reset();
  }

  // Each row names a label by object name, with its exact text and tooltip. A link's tooltip is a
  // caption, a line break and the target; the e-mail target carries a mailto: prefix.
  void texts_data()
  {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("ProductName") << "ProductName"
                                 << "Орнавел 2013"
                                 << "";
    // ORNAVEL_VERSION is a string literal macro, so the two literals join at compile time.
    QTest::newRow("lblVersion") << "lblVersion"
                                << "Версія " ORNAVEL_VERSION << "";
    QTest::newRow("Comments") << "Comments"
                              << "Швидке заповнення українських додатків до атестатів (11 кл.) та свідоцтв (9 кл.)"
                              << "";
    QTest::newRow("sWebLabel1") << "sWebLabel1" << Site << "Сайт програми<br>" + Site;
    QTest::newRow("sWebLabel2") << "sWebLabel2" << Email << "Технічна підтримка<br>mailto:" + Email;
  }

  void texts()
  {
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    const auto *widget = FBox->findChild<QLabel *>(label);
    QVERIFY(widget);
    QCOMPARE(widget->text(), text);
    QCOMPARE(widget->toolTip(), hint);
    // Only the horizontal centring bit is required; any vertical alignment passes.
    QVERIFY(widget->alignment() & Qt::AlignHCenter);
  }

  void appearance()
  {
    QCOMPARE(FBox->windowTitle(), QStringLiteral("About"));
    QVERIFY(FBox->ProductName->font().bold());
    // The product name only has to be larger than the version line, not of a set size.
    QVERIFY(FBox->ProductName->font().pointSizeF() > FBox->lblVersion->font().pointSizeF());
    QVERIFY(FBox->Comments->wordWrap());
    QVERIFY(!FBox->ProgramIcon->pixmap().isNull());
    QCOMPARE(FBox->OKButton->text(), QStringLiteral("OK"));
    QVERIFY(FBox->OKButton->isDefault());
  }

  // Only a left press opens anything. A right or middle press on either link must leave FOpened
  // empty.
  void linksOpenOnLeftPress_data()
  {
    QTest::addColumn<QString>("label");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("site, left") << "sWebLabel1" << Qt::LeftButton << QStringList{Site};
    // The subject "Орнавел 2013" in UTF-8, percent-encoded.
    QTest::newRow("e-mail, left") << "sWebLabel2" << Qt::LeftButton
                                  << QStringList{"mailto:" + Email +
                                                 "?subject=%D0%9E%D1%80%D0%BD%D0%B0%D0%B2%D0%B5%D0%BB%202013"};
    QTest::newRow("site, right") << "sWebLabel1" << Qt::RightButton << QStringList();
    QTest::newRow("e-mail, middle") << "sWebLabel2" << Qt::MiddleButton << QStringList();
  }

  void linksOpenOnLeftPress()
  {
    QFETCH(QString, label);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QStringList, opened);
    FBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(FBox.get()));
    auto *link = FBox->findChild<QLabel *>(label);
    QVERIFY(link);
    // The press alone acts; the release adds nothing.
    QTest::mousePress(link, button);
    QCOMPARE(FOpened, opened);
    QTest::mouseRelease(link, button);
    QCOMPARE(FOpened, opened);
    // Opening a link leaves the box open.
    QVERIFY(FBox->isVisible());
  }

  void okCloses_data()
  {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("OK pressed") << false;
    QTest::newRow("Enter, the default button") << true;
  }

  void okCloses()
  {
    QFETCH(bool, byKey);
    // Shown again and again during a run: each showing closes the same way.
    for (int showing = 0; showing < 2; ++showing) {
      // Rejected is set first, so Accepted after the click proves this showing closed by OK, and
      // is not left over from the showing before.
      FBox->setResult(QDialog::Rejected);
      FBox->show();
      QVERIFY(QTest::qWaitForWindowExposed(FBox.get()));
      // Return goes to the default button, which appearance checks is OK.
      if (byKey)
        QTest::keyClick(FBox.get(), Qt::Key_Return);
      else
        QTest::mouseClick(FBox->OKButton, Qt::LeftButton);
      QVERIFY(!FBox->isVisible());
      QCOMPARE(FBox->result(), int(QDialog::Accepted));
    }
    // Neither way of closing opens a link.
    QVERIFY(FOpened.isEmpty());
  }

  void fixedCentredAndWhole_data()
  {
    QTest::addColumn<bool>("withParent");
    QTest::newRow("on its own") << false;
    // A dialog with a parent would otherwise sit over the parent.
    QTest::newRow("over a main window in the corner") << true;
  }

  void fixedCentredAndWhole()
  {
    QFETCH(bool, withParent);
    if (withParent) {
      FOwner = std::make_unique<QWidget>();
      // The owner sits at the screen's top-left corner. A box centred over it would be far from
      // the screen's centre and fail the offset check below.
      FOwner->setGeometry(0, 0, 240, 160);
      FOwner->show();
      QVERIFY(QTest::qWaitForWindowExposed(FOwner.get()));
      // This box, with the owner as parent, replaces the one init made; the unique_ptr deletes the
      // old one.
      FBox = std::make_unique<TAboutBox>(FOwner.get());
    }
    FBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(FBox.get()));
    const QSize shown = FBox->size();
    // Minimum and maximum equal to the shown size mean the box cannot be resized.
    QCOMPARE(FBox->minimumSize(), shown);
    QCOMPARE(FBox->maximumSize(), shown);

    const QRect screen = FBox->screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, so the whole window must be centred. Up to
    // 2 pixels of Manhattan distance allow for rounding: an offset of (1,1) passes, (2,1) fails.
    const QPoint offset = FBox->frameGeometry().center() - screen.center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 from the centre").arg(offset.x()).arg(offset.y())));

    // Every part lies inside the box and has the room its text needs.
    for (QWidget *part :
         std::initializer_list<QWidget *>{FBox->ProgramIcon, FBox->ProductName, FBox->lblVersion, FBox->Comments,
                                          FBox->sWebLabel1, FBox->sWebLabel2, FBox->OKButton}) {
      QVERIFY2(FBox->rect().contains(part->geometry()), qPrintable(part->objectName()));
      QVERIFY2(part->width() >= part->minimumSizeHint().width(), qPrintable(part->objectName()));
      // Word-wrapped labels report height for width, so their needed height depends on the width
      // they got. Other parts need their size hint's height.
      const int needed = part->hasHeightForWidth() ? part->heightForWidth(part->width()) : part->sizeHint().height();
      QVERIFY2(part->height() >= needed, qPrintable(part->objectName()));
    }
    // The description is wrapped rather than widening the box past its column.
    QVERIFY(FBox->Comments->height() > FBox->Comments->fontMetrics().height() * 3 / 2);
  }
};

// The box is a widget, so the test needs a full QApplication rather than a GUI-less one.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
