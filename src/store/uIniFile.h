#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

/**
 * An INI text file read and written the way the Windows private-profile
 * functions treat it; layout, settings and back-side files share it.
 *
 * The file is read once, when the object is made: a missing or unreadable
 * file reads as empty. The text is Windows-1251. Sections and keys are found
 * without regard to case (the first of equal names counts); values are read
 * with surrounding blanks removed; lines starting with ";" are comments.
 *
 * A write updates the key's line in place (every other line stays where it
 * is), adds a missing key after the last line of its section, or a missing
 * section at the end of the text. Writes stay in memory until UpdateFile().
 */
class TIniFile
{
public:
  explicit TIniFile(const QString &fileName);
  /// An INI text held in memory (nothing is read from the disk); UpdateFile
  /// writes it to `fileName`.
  static TIniFile FromBytes(const QByteArray &bytes, const QString &fileName = QString());

  const QString &FileName() const { return FFileName; }

  QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
  /// A decimal whole number; anything else gives `defaultValue`.
  int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
  /// A real number in the current locale's format, without group separators;
  /// anything else (infinities and NaN included) gives `defaultValue`.
  double ReadFloat(const QString &section, const QString &key, double defaultValue) const;
  /// Read as a whole number: non-zero is true; a non-number gives `defaultValue`.
  bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
  /// A date in the locale's short format; a two-digit year is taken within
  /// the 100 years around today (50 back, 49 ahead).
  QDate ReadDate(const QString &section, const QString &key, const QDate &defaultValue) const;

  bool SectionExists(const QString &section) const;
  /// The name of the section the text starts with (blank and comment lines
  /// before it are passed over); empty when the text starts otherwise.
  QString FirstSection() const;
  bool ValueExists(const QString &section, const QString &key) const;
  /// The keys of the section in the order of the file, spelt as there (a
  /// key that comes twice once); none for a missing section.
  QStringList ReadSection(const QString &section) const;

  /// Line breaks in `value` are written as blanks, so that a value can never
  /// start a new line of the file.
  void WriteString(const QString &section, const QString &key, const QString &value);
  void WriteInteger(const QString &section, const QString &key, int value);
  /// Written as FloatToIniText gives it.
  void WriteFloat(const QString &section, const QString &key, double value);
  /// "1" or "0".
  void WriteBool(const QString &section, const QString &key, bool value);
  /// The locale's short date format.
  void WriteDate(const QString &section, const QString &key, const QDate &value);

  /// The whole text as a file holds it: CR LF line ends, Windows-1251 (a
  /// character that code page cannot hold becomes "?").
  QByteArray Bytes() const;

  /// Writes Bytes() as the whole file through a temporary sibling that
  /// replaces the target only when every byte is on the disk (TSafeFile), so
  /// the old file stays byte for byte when anything fails. Throws EAppError
  /// "Unable to write to <path>" then.
  void UpdateFile();

private:
  TIniFile() = default;
  void SetBytes(const QByteArray &bytes);

  qsizetype FindSection(const QString &section) const;
  qsizetype SectionEnd(qsizetype header) const;
  qsizetype FindKey(const QString &section, const QString &key) const;

  QString FFileName;
  QStringList FLines;
};

/// A real number as INI files and the layout fields hold it: the shortest
/// decimal text with at most 15 significant digits, the current locale's
/// decimal separator, no group separators, a plain "-" for negatives
/// (22 for 22.0, "22,4" under a comma locale).
QString FloatToIniText(double value);
