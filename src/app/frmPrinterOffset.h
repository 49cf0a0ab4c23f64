#pragma once

#include <QDialog>
#include <QPointF>

class QLabel;
class QLineEdit;
class QPushButton;

/**
 * The printer offset dialog: names the printer, says which way a positive
 * offset moves the print and how to measure it on the test page, and takes
 * X and Y in millimetres (steps of 0.1, each within 20 mm either way). OK
 * refuses a field that holds no number, a finer step or a value out of
 * range with a message, puts the focus on it and stays open.
 */
class TPrinterOffsetF : public QDialog
{
  Q_OBJECT
public:
  TPrinterOffsetF(const QString &queue, const QPointF &offset, QWidget *parent = nullptr);

  /// The offset the dialog was accepted with.
  QPointF Offset() const { return FOffset; }

  /// Checks both fields; accepts the dialog when both hold an offset.
  void btnOKClick();

  /// The text that names the printer: "Принтер: «blank»".
  static QString PrinterCaption(const QString &queue);
  /// The explanation of the sign and the step.
  static const QString SignText;

private:
  QLabel *lblPrinter = nullptr;
  QLabel *lblSign = nullptr;
  QLineEdit *edOffsetX = nullptr;
  QLineEdit *edOffsetY = nullptr;
  QPushButton *btnOK = nullptr;
  QPushButton *btnCancel = nullptr;
  QPointF FOffset;
};
