#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class TIniFile;

// The whole print moved for one printer: how far the printer feeds the paper
// off from where the layout puts the text, made up for once per printer. A
// positive X moves the print to the right, a positive Y down; millimetres in
// steps of 0.1, each within +-MaxPrinterOffsetMm.

/// How far either coordinate of a printer offset may reach (millimetres).
inline constexpr double MaxPrinterOffsetMm = 20.0;
/// The settings section that holds the offsets: one key per printer queue.
inline const QString PrinterOffsetsSection = QStringLiteral("PrinterOffsets");

/**
 * Reads one coordinate of an offset in millimetres: an optional sign, digits
 * with "." or "," as the decimal separator, blanks around it allowed. It
 * must lie on the 0.1 mm step and within +-MaxPrinterOffsetMm. False, with
 * the Ukrainian reason in `error`, otherwise.
 */
bool ParseOffsetMm(const QString &text, double &mm, QString &error);

/**
 * Reads a whole offset as the command line and the settings write it: X and
 * Y separated by a comma with "." decimals ("1.5,-0.7"), or separated by a
 * semicolon with either decimal separator ("1,5;-0,7"). Each coordinate as
 * ParseOffsetMm reads it. False, with the Ukrainian reason in `error`.
 */
bool ParsePrinterOffset(const QString &text, QPointF &offset, QString &error);

/// An offset as the settings hold it: "1,5;-0,7" whatever the locale.
QString PrinterOffsetText(const QPointF &offset);

/// One coordinate for the user: "1,5", "-0,7" (one decimal, a comma).
QString OffsetMmForUser(double mm);

/// Which way and how far an offset moves the print: "1,5 мм праворуч, 0,7 мм
/// вгору"; empty for no offset.
QString OffsetDirectionsText(const QPointF &offset);

/// What the status bar says of a printer's offset: "Зсув принтера «blank»:
/// 1,5 мм праворуч, 0,7 мм вгору"; empty for no offset.
QString PrinterOffsetStatusText(const QString &queue, const QPointF &offset);

/**
 * The offsets of every printer calibrated so far, by the queue's name
 * (compared without regard to case, as print systems compare them). A
 * printer never calibrated has none. In the settings file each queue is a
 * key of PrinterOffsetsSection, its name written as it is where it can be
 * ("HP LaserJet=1,5;-0,7") and with %XX escapes for what a key cannot hold.
 */
class TPrinterOffsets
{
public:
  /// The queue's offset; (0, 0) for a queue never calibrated or no queue.
  QPointF Of(const QString &queue) const;
  /// Sets the queue's offset, rounded to 0.1 mm; (0, 0) forgets the queue.
  /// False, changing nothing, for no queue or an offset out of range.
  bool Set(const QString &queue, const QPointF &offset);
  /// The queues with an offset, in the order they were first set.
  QStringList Queues() const;
  bool IsEmpty() const { return FEntries.isEmpty(); }

  /// Reads the section; a value that is not a valid offset is skipped.
  void Read(const TIniFile &ini);
  /// Writes one key per queue into the section.
  void Write(TIniFile &ini) const;

  bool operator==(const TPrinterOffsets &other) const;

private:
  struct TEntry
  {
    QString Queue;
    QPointF Offset;
  };
  qsizetype Find(const QString &queue) const;

  QList<TEntry> FEntries;
};

/// A queue's name as a settings key: printable ASCII kept, except "%", "=",
/// ";", "[", "]" and blanks at either end, which (like every other
/// character, as UTF-8) become %XX.
QString PrinterOffsetKey(const QString &queue);
/// The queue's name back from its key.
QString QueueOfPrinterOffsetKey(const QString &key);
