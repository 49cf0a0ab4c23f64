/*
 * Builds the per-printer offset dialog: a bold printer caption, the sign explanation, X and Y
 * fields filled from the given offset, and OK and Cancel buttons. OK runs btnOKClick through
 * RunGuarded; it parses each field with ParseOffsetMm and either shows the error and puts the
 * focus back on that field, or stores both values in FOffset and accepts. Cancel rejects and
 * leaves FOffset at the value passed in.
 */
#include "frmPrinterOffset.h"

#include "app/uAppGuard.h"
#include "app/uDialogs.h"
#include "store/uPrinterOffsets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString TPrinterOffsetF::SignText = QStringLiteral(
    "Зсув переносить увесь друк на цьому принтері, макет бланку не змінюється.\n"
    "Додатне X зсуває друк праворуч, від'ємне \u2014 ліворуч; додатне Y \u2014 вниз, від'ємне \u2014 вгору.\n"
    "Крок 0,1 мм, не більше 20 мм у кожен бік.\n\n"
    "Надрукуйте тестову сторінку, накладіть її на бланк і подивіться на просвіт: на скільки міліметрів "
    "лінії сторінки треба пересунути, щоб вони лягли на лінії бланку, стільки й впишіть.");

// FOffset starts as the given offset, so Offset() after a reject returns that offset unchanged.
TPrinterOffsetF::TPrinterOffsetF(const QString &queue, const QPointF &offset, QWidget *parent)
    : QDialog(parent), FOffset(offset)
{
  setObjectName(QStringLiteral("PrinterOffsetF"));
  setWindowTitle(QStringLiteral("Зсув друку для принтера"));

  auto *column = new QVBoxLayout(this);
  lblPrinter = new QLabel(PrinterCaption(queue), this);
  lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
  QFont bold = lblPrinter->font();
  bold.setBold(true);
  lblPrinter->setFont(bold);
  column->addWidget(lblPrinter);
  lblSign = new QLabel(SignText, this);
  lblSign->setObjectName(QStringLiteral("lblSign"));
  lblSign->setWordWrap(true);
  // Without a minimum width, the wrapped explanation could shrink to a tall, narrow column.
  lblSign->setMinimumWidth(380);
  column->addWidget(lblSign);

  auto *fields = new QFormLayout;
  // Each field opens with the current offset as OffsetMmForUser writes it.
  edOffsetX = new QLineEdit(OffsetMmForUser(offset.x()), this);
  edOffsetX->setObjectName(QStringLiteral("edOffsetX"));
  fields->addRow(QStringLiteral("По горизонталі (X), мм:"), edOffsetX);
  edOffsetY = new QLineEdit(OffsetMmForUser(offset.y()), this);
  edOffsetY->setObjectName(QStringLiteral("edOffsetY"));
  fields->addRow(QStringLiteral("По вертикалі (Y), мм:"), edOffsetY);
  column->addLayout(fields);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  buttons->addWidget(btnOK);
  btnCancel = new QPushButton(QStringLiteral("Скасувати"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnCancel);
  column->addLayout(buttons);

  // A throw while the fields are checked ends in an error box, and the dialog stays open.
  connect(btnOK, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnOKClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TPrinterOffsetF::PrinterCaption(const QString &queue)
{
  return QStringLiteral("Принтер: «%1»").arg(queue);
}

void TPrinterOffsetF::btnOKClick()
{
  double x = 0;
  double y = 0;
  QString error;
  // X is checked first, and Y only once X passes, so at most one error shows per click.
  if (!ParseOffsetMm(edOffsetX->text(), x, error)) {
    Dialogs::error(this, QStringLiteral("По горизонталі (X): %1").arg(error));
    edOffsetX->setFocus();
    edOffsetX->selectAll();
    return;
  }
  if (!ParseOffsetMm(edOffsetY->text(), y, error)) {
    Dialogs::error(this, QStringLiteral("По вертикалі (Y): %1").arg(error));
    edOffsetY->setFocus();
    edOffsetY->selectAll();
    return;
  }
  // FOffset changes only after both fields parse, so a refused OK keeps the previous value.
  FOffset = QPointF(x, y);
  accept();
}
