/*
 * Reads, checks, rounds and shows per-printer print offsets, and keeps them in a list keyed by
 * queue name. Text from the user or the settings goes through ParsePrinterOffset, which splits it
 * into X and Y and passes each to ParseOffsetMm. TPrinterOffsets::Set then snaps both to the 0.1
 * mm step and drops a zero offset, so the list holds only queues with a real offset. Read and
 * Write move the list to and from the settings section. Queue names are escaped into keys by
 * PrinterOffsetKey and restored by QueueOfPrinterOffsetKey.
 */
#include "uPrinterOffsets.h"

#include "uIniFile.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

/// Offsets closer to a step or a limit than this are taken as on it: a
/// number read from text is never exact in binary.
constexpr double Slack = 1e-9;

const QString SyntaxHint =
    QStringLiteral("потрібні X і Y через кому з крапкою в дробах (1.5,-0.7) або через крапку з комою (1,5;-0,7)");

/// The whole millimetres' tenths, without a negative zero.
double OnStep(double mm)
{
  // Example: -0.04 gives round(-0.4) = -0.0, and -0.0 / 10 is still -0.0; it compares equal to 0,
  // so +0.0 is returned and OffsetMmForUser never shows "-0,0".
  const double stepped = std::round(mm * 10) / 10;
  return stepped == 0 ? 0.0 : stepped;
}

bool InRange(double mm)
{
  // NaN and infinity never pass; Slack admits a value a hair above MaxPrinterOffsetMm that came
  // from text such as "20".
  return std::isfinite(mm) && std::abs(mm) <= MaxPrinterOffsetMm + Slack;
}

} // namespace

bool ParseOffsetMm(const QString &text, double &mm, QString &error)
{
  QString number = text.trimmed();
  if (number.isEmpty()) {
    error = QStringLiteral("Зсув не вказано.");
    return false;
  }
  // The minus sign that typesetting puts in place of the hyphen.
  number.replace(QChar(0x2212), QLatin1Char('-'));
  // Accepts a sign, then digits with an optional separator and fraction ("5", "5.", "5,25"), or a
  // separator followed by digits (".5"). A bare sign, exponents and inner blanks fail here.
  static const QRegularExpression Form(QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
  if (!Form.match(number).hasMatch()) {
    error = QStringLiteral("«%1» не є числом.").arg(text.trimmed());
    return false;
  }
  number.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = number.toDouble(&ok);
  // The message quotes the user's own text, not the parsed value.
  if (!ok || !InRange(value)) {
    error = QStringLiteral("Зсув %1 мм виходить за межі: допускається від -%2 до %2 мм.")
                .arg(text.trimmed())
                .arg(MaxPrinterOffsetMm);
    return false;
  }
  // The 0.1 step is checked with a tolerance. 1.5 * 10 = 15 passes; 1.55 * 10 = 15.5 is 0.5 away
  // and fails. The 1e-6 absorbs binary error such as 0.3 * 10 = 3.0000000000000004.
  if (std::abs(value * 10 - std::round(value * 10)) > 1e-6) {
    error = QStringLiteral("Зсув %1 мм задано точніше, ніж до 0,1 мм.").arg(text.trimmed());
    return false;
  }
  mm = OnStep(value);
  return true;
}

bool ParsePrinterOffset(const QString &text, QPointF &offset, QString &error)
{
  const QString whole = text.trimmed();
  // A semicolon anywhere makes it the separator, so commas may then be decimals. Otherwise the
  // comma splits X from Y, and "1,5,-0,7" gives four parts and fails.
  const QChar separator = whole.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
  const QStringList parts = whole.split(separator);
  if (parts.size() != 2) {
    error = QStringLiteral("Зсув «%1» записано неправильно: %2.").arg(whole, SyntaxHint);
    return false;
  }
  double x = 0;
  double y = 0;
  QString partError;
  if (!ParseOffsetMm(parts.at(0), x, partError)) {
    error = QStringLiteral("Зсув «%1» по горизонталі (X): %2").arg(whole, partError);
    return false;
  }
  if (!ParseOffsetMm(parts.at(1), y, partError)) {
    error = QStringLiteral("Зсув «%1» по вертикалі (Y): %2").arg(whole, partError);
    return false;
  }
  offset = QPointF(x, y);
  return true;
}

QString OffsetMmForUser(double mm)
{
  // One fixed decimal, then the comma: -0.7 gives "-0.7", then "-0,7"; 0 gives "0,0".
  return QString::number(OnStep(mm), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString PrinterOffsetText(const QPointF &offset)
{
  return OffsetMmForUser(offset.x()) + QLatin1Char(';') + OffsetMmForUser(offset.y());
}

QString OffsetDirectionsText(const QPointF &offset)
{
  // Snapped first, so a coordinate that rounds to zero is left out; (0.02, 0) gives an empty
  // string.
  const double x = OnStep(offset.x());
  const double y = OnStep(offset.y());
  QStringList parts;
  if (x != 0)
    parts << QStringLiteral("%1 мм %2")
                 .arg(OffsetMmForUser(std::abs(x)), x > 0 ? QStringLiteral("праворуч") : QStringLiteral("ліворуч"));
  if (y != 0)
    parts << QStringLiteral("%1 мм %2")
                 .arg(OffsetMmForUser(std::abs(y)), y > 0 ? QStringLiteral("вниз") : QStringLiteral("вгору"));
  return parts.join(QStringLiteral(", "));
}

QString PrinterOffsetStatusText(const QString &queue, const QPointF &offset)
{
  const QString directions = OffsetDirectionsText(offset);
  return directions.isEmpty() ? QString() : QStringLiteral("Зсув принтера «%1»: %2").arg(queue, directions);
}

qsizetype TPrinterOffsets::Find(const QString &queue) const
{
  // Case-insensitive, first match wins; Set keeps at most one entry per name in this sense.
  for (qsizetype i = 0; i < FEntries.size(); ++i)
    if (FEntries.at(i).Queue.compare(queue, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QPointF TPrinterOffsets::Of(const QString &queue) const
{
  // An empty queue never matches, even if such a name were stored.
  const qsizetype i = queue.isEmpty() ? -1 : Find(queue);
  return i < 0 ? QPointF() : FEntries.at(i).Offset;
}

bool TPrinterOffsets::Set(const QString &queue, const QPointF &offset)
{
  if (queue.isEmpty() || !InRange(offset.x()) || !InRange(offset.y()))
    return false;
  // Rounding comes before the null test, so (0.04, -0.03) becomes (0, 0) and forgets the queue.
  // Forgetting a queue that is not there still returns true.
  const QPointF stepped(OnStep(offset.x()), OnStep(offset.y()));
  const qsizetype i = Find(queue);
  if (stepped.isNull()) {
    if (i >= 0)
      FEntries.removeAt(i);
  } else if (i >= 0) {
    FEntries[i].Offset = stepped;
  } else {
    // Appending keeps the first-set order that Queues reports. An update keeps the entry's place
    // and the case of its first name.
    FEntries.append({queue, stepped});
  }
  return true;
}

QStringList TPrinterOffsets::Queues() const
{
  QStringList queues;
  for (const TEntry &entry : FEntries)
    queues << entry.Queue;
  return queues;
}

void TPrinterOffsets::Read(const TIniFile &ini)
{
  // Cleared first, so a section without valid values leaves no offsets. Set also drops zero
  // offsets and keys whose names decode to empty.
  FEntries.clear();
  for (const QString &key : ini.ReadSection(PrinterOffsetsSection)) {
    QPointF offset;
    QString error;
    if (ParsePrinterOffset(ini.ReadString(PrinterOffsetsSection, key, QString()), offset, error))
      Set(QueueOfPrinterOffsetKey(key), offset);
  }
}

void TPrinterOffsets::Write(TIniFile &ini) const
{
  for (const TEntry &entry : FEntries)
    ini.WriteString(PrinterOffsetsSection, PrinterOffsetKey(entry.Queue), PrinterOffsetText(entry.Offset));
}

bool TPrinterOffsets::operator==(const TPrinterOffsets &other) const
{
  // Order and case matter here, unlike in Find: the same offsets set in another order compare
  // unequal.
  if (FEntries.size() != other.FEntries.size())
    return false;
  for (qsizetype i = 0; i < FEntries.size(); ++i)
    if (FEntries.at(i).Queue != other.FEntries.at(i).Queue || FEntries.at(i).Offset != other.FEntries.at(i).Offset)
      return false;
  return true;
}

QString PrinterOffsetKey(const QString &queue)
{
  const QByteArray utf8 = queue.toUtf8();
  QString key;
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const auto c = uchar(utf8.at(i));
    // Only a blank at the first or last byte is escaped: "HP LaserJet" keeps its inner space, "
    // HP" becomes "%20HP".
    const bool blankAtEnd = c == ' ' && (i == 0 || i == utf8.size() - 1);
    // Each byte of a multi-byte UTF-8 character fails the ASCII test and gets its own %XX; "A=B"
    // becomes "A%3DB", and "%" itself becomes "%25" so decoding is unambiguous.
    if (c >= 0x20 && c < 0x7F && !QByteArrayView("%=;[]").contains(char(c)) && !blankAtEnd)
      key += QLatin1Char(char(c));
    else
      key += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
  }
  return key;
}

QString QueueOfPrinterOffsetKey(const QString &key)
{
  // Every %XX in the key is decoded, then the bytes are read as UTF-8, reversing PrinterOffsetKey.
  return QString::fromUtf8(QByteArray::fromPercentEncoding(key.toUtf8()));
}
