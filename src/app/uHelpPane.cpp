/*
 * Builds the fixed-width help column. It holds a standard information icon, a label whose text
 * Show replaces, and a fixed note about the grey imitation of the blank, pushed to the top by a
 * stretch. The static texts are the pieces callers pass to Show, which joins them with empty
 * lines.
 */
#include "uHelpPane.h"

#include "app/uDialogs.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

// The texts break lines with "\r", which Show turns into displayed lines through DisplayText.
const QString THelpPane::NoClass = QStringLiteral(
    "Персональну інформацію щодо кожного випускника необхідно спочатку внести до таблиці MS Excel, "
    "використовуючи наданий шаблон (змінювати шаблон не варто!), а потім імпортувати до програми.\r\r"
    "Після імпорту даних з MS Excel у лівій частині вікна з'явиться список випускників. Попередній перегляд "
    "у центрі вікна показуватиме майбутній додаток виділеного в списку випускника.");
const QString THelpPane::Preview =
    QStringLiteral("Попередній перегляд у центрі вікна показує майбутній додаток виділеного в списку випускника.");
const QString THelpPane::PrintOne =
    QStringLiteral("Виведення на принтер здійснюється по одному додатку.\rПісля відправлення на "
                   "друк поточного додатку виділення автоматично переходить до наступного.");
const QString THelpPane::BackFields = QStringLiteral("Клацніть по додатку, аби показати/сховати поля введення.");
const QString THelpPane::BackSide =
    QStringLiteral("Оскільки задня сторінка додатку у багатьох випускників однакова, вона заповнюється без "
                   "персоналізації та роздруковується у потрібній кількості.");

THelpPane::THelpPane(QWidget *parent) : QWidget(parent)
{
  // The object name lets a style sheet select the panel; without WA_StyledBackground a plain
  // QWidget subclass would not paint a background set by a style sheet.
  setObjectName(QStringLiteral("PanelRight"));
  setAttribute(Qt::WA_StyledBackground, true);
  // The width is fixed, so the word-wrapped labels grow in height instead of widening the panel.
  setFixedWidth(231);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  auto *icon = new QLabel(this);
  // The style's information icon is rendered at 24×24 pixels.
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
  column->addWidget(icon);
  lblHelp1 = new QLabel(this);
  lblHelp1->setObjectName(QStringLiteral("lblHelp1"));
  lblHelp1->setWordWrap(true);
  // The label keeps its text at the top when the column gives it more height than the text needs.
  lblHelp1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(lblHelp1);
  auto *lblHelp2 = new QLabel(QStringLiteral("Зображені сірим кольором надписи та лінії імітують бланк додатку та "
                                             "показуються тільки для зручності. На принтер вони, звісно, виводитися "
                                             "не будуть. Ви можете сховати або відобразити їх відповідною кнопкою."),
                              this);
  lblHelp2->setObjectName(QStringLiteral("lblHelp2"));
  lblHelp2->setWordWrap(true);
  column->addWidget(lblHelp2);
  // The stretch takes the spare height, so the icon and both labels stay at the top.
  column->addStretch(1);
}

void THelpPane::Show(const QStringList &texts)
{
  // FText keeps the "\r" form that Text() returns, while the label shows DisplayText of it. For
  // example, {"A", "B"} gives "A\r\rB\r\r", trailing break included; an empty list clears the
  // label.
  FText.clear();
  for (const QString &text : texts)
    FText += text + QLatin1String("\r\r");
  lblHelp1->setText(DisplayText(FText));
}
