#pragma once

#include <QString>

/// The data that is the same on every supplement of a school and a year:
/// the year of graduation and the school's name for each grade. The school
/// fields' names are also the keys under which the settings keep them; the
/// year is kept under its old key "God".
struct TCommonData
{
  QString GraduationYear; ///< the year of graduation: its last two digits, or empty
  QString School1;        ///< 9th grade, school name line 1 (accusative case)
  QString School2;        ///< 9th grade, line 2
  QString DopSchTop;      ///< 9th grade, extra line above line 1
  QString DopSchDown;     ///< 9th grade, extra line below line 2
  QString School1_11;     ///< 11th grade, school name line 1 (locative case)
  QString School2_11;     ///< 11th grade, line 2
  QString DopSchTop_11;   ///< 11th grade, extra line above line 1
  QString DopSchDown_11;  ///< 11th grade, extra line below line 2

  bool operator==(const TCommonData &other) const = default;
};

/// The year of graduation as the panel's year field gives it: four
/// characters keep their last two, two characters stay; anything else
/// (an empty field included) is no valid year.
bool YearFieldToGraduationYear(const QString &yearField, QString &god);

/// Whether the school's name of the grade (1 = 9th, 2 = 11th) lacks one of
/// its two main lines, which every spread of that grade prints.
bool SchoolNameMissing(const TCommonData &data, int currentGrade);
