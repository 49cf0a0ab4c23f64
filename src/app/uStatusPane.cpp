/*
 * Sets up the main window's status bar as three labels on the left: an empty fixed-width spare,
 * the modified notice, and the active line stretched over the remaining width. A permanent
 * printer-offset label sits on the right and is shown only while it has text.
 */
#include "uStatusPane.h"

#include "layout/uLayoutLine.h"

#include <QLabel>
#include <QLocale>

const QString TStatusPane::ModifiedText = QStringLiteral("Зміни макету бланку не збережені !");

TStatusPane::TStatusPane(QWidget *parent) : QStatusBar(parent)
{
  setObjectName(QStringLiteral("sStatusBar"));
  setSizeGripEnabled(true);
  // An empty first panel keeps the others where the users know them.
  auto *spare = new QLabel(this);
  spare->setObjectName(QStringLiteral("StatusSpare"));
  spare->setFixedWidth(100);
  spare->setAlignment(Qt::AlignCenter);
  FModified = new QLabel(this);
  FModified->setObjectName(QStringLiteral("StatusModified"));
  FModified->setFixedWidth(400);
  FModified->setAlignment(Qt::AlignCenter);
  FActiveLine = new QLabel(this);
  FActiveLine->setObjectName(QStringLiteral("StatusActiveLine"));
  addWidget(spare);
  addWidget(FModified);
  addWidget(FActiveLine, 1);
  FPrinterOffset = new QLabel(this);
  FPrinterOffset->setObjectName(QStringLiteral("StatusPrinterOffset"));
  FPrinterOffset->hide();
  addPermanentWidget(FPrinterOffset);
}

void TStatusPane::ShowModified(bool modified)
{
  FModified->setText(modified ? ModifiedText : QString());
}

void TStatusPane::ShowActiveLine(const TLayoutLine *line)
{
  // X is inserted as it is; Y is written in the current locale with one decimal and padded on the
  // left to four characters. For example, 5 becomes " 5.0" under a point-decimal locale, while
  // 12.5 stays "12.5".
  FActiveLine->setText(line ? QStringLiteral("Активна линія - зліва: %1 мм; зверху: %2 мм")
                                  .arg(line->X())
                                  .arg(QLocale().toString(line->Y(), 'f', 1).rightJustified(4, QLatin1Char(' ')))
                            : QString());
}

void TStatusPane::ShowPrinterOffset(const QString &text)
{
  FPrinterOffset->setText(text);
  FPrinterOffset->setVisible(!text.isEmpty());
}
