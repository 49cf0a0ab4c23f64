/*
 * Turns pupil data into the words printed on the supplement: marks into words with gendered stems,
 * full names into lines or initials, subject names onto one or two rows, the average's caption and
 * value, and an issue date's parts. MarkToWords looks up the MarkWords table and appends a
 * GenderEnding, while the date helpers index MonthsGenitive.
 */
#include "uWording.h"

#include "MyTextUtils.h"

#include <QDate>
#include <QLocale>

namespace {

// MarkToWords compares the words it found with these two stems, and only these two receive a
// gender ending.
const QString StemFreed = QStringLiteral("звільнен");
const QString StemNotCertified = QStringLiteral("не атестован");

} // namespace

const QStringList &MarkWords()
{
  // Lookup stops at the first matching key, so each spelling of an abbreviation, with and without
  // a dot, needs its own line.
  static const QStringList table{
      QStringLiteral("1=один"),          QStringLiteral("2=два"),           QStringLiteral("3=три"),
      QStringLiteral("4=чотири"),        QStringLiteral("5=п'ять"),         QStringLiteral("6=шість"),
      QStringLiteral("7=сім"),           QStringLiteral("8=вісім"),         QStringLiteral("9=дев'ять"),
      QStringLiteral("10=десять"),       QStringLiteral("11=одинадцять"),   QStringLiteral("12=дванадцять"),
      QStringLiteral("на=не атестован"), QStringLiteral("зв=звільнен"),     QStringLiteral("зар=зараховано"),
      QStringLiteral("зв.=звільнен"),    QStringLiteral("зар.=зараховано"),
  };
  return table;
}

const QStringList &MonthsGenitive()
{
  // Index 0 stands for an invalid date, so a month's number indexes the list directly.
  static const QStringList months{
      QStringLiteral(" "),      QStringLiteral("січня"),   QStringLiteral("лютого"), QStringLiteral("березня"),
      QStringLiteral("квітня"), QStringLiteral("травня"),  QStringLiteral("червня"), QStringLiteral("липня"),
      QStringLiteral("серпня"), QStringLiteral("вересня"), QStringLiteral("жовтня"), QStringLiteral("листопада"),
      QStringLiteral("грудня"),
  };
  return months;
}

QString MarkToWords(const QString &markText, bool female)
{
  const QLocale locale;
  // The mark and each key are both lowered with the default locale, so "ЗВ" finds the key "зв";
  // its words "звільнен" then gain the ending, giving "звільнена" for a female pupil.
  const QString mark = locale.toLower(markText);
  QString words;
  for (const QString &line : MarkWords()) {
    QString rest = line;
    const QString key = CutBefore(QStringLiteral("="), rest, true);
    if (locale.toLower(key) == mark) {
      words = rest;
      break;
    }
  }
  if (words == StemFreed || words == StemNotCertified)
    words += GenderEnding(TGenderPlace::MarkStem, female);
  return words;
}

bool IsFemale(const QString &genderLetter)
{
  return QLocale().toLower(genderLetter) == QStringLiteral("ж");
}

QString GenderEnding(TGenderPlace place, bool female)
{
  switch (place) {
  case TGenderPlace::LeftGender9:
  case TGenderPlace::LeftGender11:
  case TGenderPlace::BackTop:
  case TGenderPlace::Get1:
    return female ? QStringLiteral("ла") : QStringLiteral("в");
  case TGenderPlace::RightGender:
    return female ? QStringLiteral("ла") : QStringLiteral("ов");
  case TGenderPlace::MarkStem:
  case TGenderPlace::Back9Lower:
  case TGenderPlace::Medallu:
  case TGenderPlace::Back11Lower:
    return female ? QStringLiteral("а") : QStringLiteral("ий");
  }
  // Reached only for a value outside the enumerators handled above.
  return QString();
}

QString FioLine1(const QString &fio)
{
  QString source = fio;
  return CutBefore(QStringLiteral(" "), source, false);
}

QString FioLine2(const QString &fio)
{
  return TextAfter(QStringLiteral(" "), fio);
}

QString FioWithInitials(const QString &fio)
{
  // Runs of spaces yield no empty words, so a double space between surname and name still gives
  // one initial.
  const QStringList words = fio.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList parts;
  for (int i = 0; i < words.size(); ++i) {
    if (i == 0) {
      parts << words.at(i);
      continue;
    }
    // An apostrophe before the first letter is no initial.
    const QString word = words.at(i);
    qsizetype letter = 0;
    while (letter < word.size() && !word.at(letter).isLetter())
      ++letter;
    // A word with no letter at all adds nothing.
    if (letter < word.size())
      parts << word.at(letter) + QLatin1Char('.');
  }
  return parts.join(QLatin1Char(' '));
}

TSubjectRows SplitSubjectName(const QString &name)
{
  TSubjectRows rows;
  if (!name.contains(QLatin1Char('*'))) {
    rows.First = name;
    return rows;
  }
  QString rest = name;
  rows.First = CutBefore(QStringLiteral("*"), rest, true);
  rows.Second = rest;
  rows.TwoRows = true;
  return rows;
}

QString AvgCaption(int currentGrade)
{
  return currentGrade == 2 ? QStringLiteral("Середній бал атестата") : QStringLiteral("Середній бал свідоцтва");
}

QString AvgValue(int currentGrade, const QString &avgMark, const QString &avgPoints)
{
  // The 9th grade and an empty points value print the mark alone; otherwise "10" and "185" give
  // "10 – 185 б.".
  if (currentGrade != 2 || avgPoints.isEmpty())
    return avgMark;
  return avgMark + QStringLiteral(" \u2013 ") + avgPoints + QStringLiteral(" б.");
}

QString DateDayText(const QDate &date)
{
  return date.toString(QStringLiteral("dd"));
}

QString DateMonthText(const QDate &date)
{
  // An invalid date maps to index 0, the single space, instead of an out-of-range month.
  const int month = date.isValid() ? date.month() : 0;
  return MonthsGenitive().at(month);
}

QString DateYearText(const QDate &date)
{
  return date.toString(QStringLiteral("yy"));
}
