/*
 * Builds the About dialog: a painted program picture, the product name in a larger bold font, the
 * version, a description, two underlined labels that open the site and a new support message, and
 * an OK button that accepts the dialog. TWebLabel opens its URL on a left click and otherwise
 * behaves as a QLabel. Centring on the screen happens twice: once in setVisible before the window
 * first appears, and again in showEvent once the window system knows the frame.
 */
#include "frmAbout.h"

#include "uVersion.h"
#include "web/CommonNetUtils.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString ProductTitle = QStringLiteral("Орнавел 2013");

/// The program's picture: a supplement sheet with its lines and a seal.
QPixmap ProgramPicture(int size)
{
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Everything below is drawn in a 48×48 space and scaled, so the picture keeps its proportions at
  // any requested size; at 48 the scale is 1.
  p.scale(size / 48.0, size / 48.0);
  p.setPen(QPen(QColor(0x15, 0x42, 0x8B), 1.5));
  p.setBrush(QColor(0xFF, 0xFB, 0xEC));
  p.drawRoundedRect(QRectF(8, 3, 32, 42), 2, 2);
  p.setPen(QPen(QColor(0x90, 0xA0, 0xC0), 1.5));
  // Draws four ruled lines, at y = 10, 15, 20 and 25.
  for (qreal y = 10; y < 30; y += 5)
    p.drawLine(QPointF(13, y), QPointF(35, y));
  p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 1.5));
  p.setBrush(QColor(0xF4, 0xD2, 0x5A));
  p.drawEllipse(QPointF(30, 36), 7, 7);
  return pm;
}

QLabel *MakeLabel(const QString &name, const QString &text, QWidget *parent)
{
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

/// A new message to `email` with the program's name as its subject.
QString SupportMailAddress(const QString &email)
{
  // The title is percent-encoded because it holds spaces and Cyrillic letters, which a mailto
  // subject cannot carry raw; a space, for example, becomes %20.
  return QStringLiteral("mailto:") + email + QStringLiteral("?subject=") +
         QString::fromLatin1(QUrl::toPercentEncoding(ProductTitle));
}

} // namespace

TWebLabel::TWebLabel(QWidget *parent) : QLabel(parent)
{
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0xCC));
  setPalette(pal);
}

void TWebLabel::mousePressEvent(QMouseEvent *event)
{
  // Other buttons, or a label with no URL set, fall through to QLabel's own handling below.
  if (event->button() == Qt::LeftButton && !URL.isEmpty()) {
    OpenUrl(URL);
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 12);
  column->setSpacing(6);

  ProgramIcon = MakeLabel(QStringLiteral("ProgramIcon"), QString(), this);
  ProgramIcon->setPixmap(ProgramPicture(48));
  column->addWidget(ProgramIcon);

  ProductName = MakeLabel(QStringLiteral("ProductName"), ProductTitle, this);
  QFont big = ProductName->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.8);
  ProductName->setFont(big);
  column->addWidget(ProductName);

  lblVersion = MakeLabel(QStringLiteral("lblVersion"), QString(), this);
  column->addWidget(lblVersion);

  Comments = MakeLabel(
      QStringLiteral("Comments"),
      QStringLiteral("Швидке заповнення українських додатків до атестатів (11 кл.) та свідоцтв (9 кл.)"), this);
  Comments->setWordWrap(true);
  Comments->setFixedWidth(300);
  column->addSpacing(4);
  column->addWidget(Comments, 0, Qt::AlignHCenter);
  column->addSpacing(4);

  const QString site = ProductSiteUrl();
  sWebLabel1 = new TWebLabel(this);
  sWebLabel1->setObjectName(QStringLiteral("sWebLabel1"));
  sWebLabel1->setText(site);
  // The shown text and the address opened are separate fields; here both are the site address,
  // while the e-mail label below opens a mailto address built from its text.
  sWebLabel1->URL = site;
  sWebLabel1->setToolTip(QStringLiteral("Сайт програми<br>") + site);
  column->addWidget(sWebLabel1);

  const QString email = SupportEmail();
  sWebLabel2 = new TWebLabel(this);
  sWebLabel2->setObjectName(QStringLiteral("sWebLabel2"));
  sWebLabel2->setText(email);
  sWebLabel2->URL = SupportMailAddress(email);
  sWebLabel2->setToolTip(QStringLiteral("Технічна підтримка<br>mailto:") + email);
  column->addWidget(sWebLabel2);

  column->addSpacing(6);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  OKButton->setAutoDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  column->addWidget(OKButton, 0, Qt::AlignHCenter);

  // The box keeps the size its contents need; the user cannot resize it.
  column->setSizeConstraint(QLayout::SetFixedSize);
  // Called last, because it writes into lblVersion, which must already exist.
  FormCreate();
}

void TAboutBox::FormCreate()
{
  lblVersion->setText(QStringLiteral("Версія " ORNAVEL_VERSION));
}

void TAboutBox::setVisible(bool visible)
{
  // Placed before the window system first sees the window, so that no
  // window manager places it over the owner (the dialog's own choice) while
  // the move to the centre is still on its way.
  if (visible && !isVisible()) {
    // Creating the native window first gives the dialog a screen, and adjustSize gives it its
    // fixed final size before the centre is worked out.
    winId();
    adjustSize();
    CentreOnScreen();
  }
  QDialog::setVisible(visible);
}

void TAboutBox::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Once more with the frame, where the window system knows it only now.
  CentreOnScreen();
}

void TAboutBox::CentreOnScreen()
{
  // The frame, not the client area, is centred; move() then places the frame's top-left, so both
  // coordinates refer to the frame. With no screen the dialog stays where it is.
  if (const QScreen *screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}
