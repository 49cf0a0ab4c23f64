/*
 * Derives the two-digit graduation year from the panel's year field, and checks whether a grade's
 * school name lacks one of its main lines.
 */
#include "uCommonData.h"

bool YearFieldToGraduationYear(const QString &yearField, QString &god)
{
  if (yearField.size() == 4) {
    god = yearField.mid(2, 2);
    return true;
  }
  if (yearField.size() == 2) {
    god = yearField;
    return true;
  }
  return false;
}

bool SchoolNameMissing(const TCommonData &data, int currentGrade)
{
  // Any grade other than 1 is checked against the 11th-grade fields.
  return currentGrade == 1 ? data.School1.isEmpty() || data.School2.isEmpty()
                           : data.School1_11.isEmpty() || data.School2_11.isEmpty();
}
