#pragma once

#include "print/uClassPages.h"

#include <QList>
#include <QRectF>
#include <QString>

/// How bad a problem of the class is.
enum class TProblemLevel {
  Error,   ///< the blank would come out wrong, or not at all
  Warning, ///< worth a look before printing
};

/// Where a problem is mended: the workbook (the cell named, or the pupil's
/// row), the common data panel, the layout of the blank, or the back side's
/// own fields.
enum class TProblemMend {
  Workbook,
  CommonData,
  Layout,
  BackSide,
};

/// How the check's error for a school with no name at all begins: printing
/// asks about a missing name on its own, so the error is not asked again.
inline const QString NoSchoolNameProblem = QStringLiteral("Не вказано назву навчального закладу");

/// One thing that would print wrongly, or that looks wrong.
struct TClassProblem
{
  TProblemLevel Level = TProblemLevel::Error;
  /// The pupil (index into the class); -1 for the class as a whole.
  int Pupil = -1;
  /// The workbook cell to mend ("H7"); empty when it is not in the workbook.
  QString Cell;
  /// On the back side (otherwise on the spread).
  bool BackSide = false;
  /// What is wrong, in Ukrainian.
  QString Text;
  TProblemMend Mend = TProblemMend::Workbook;
};

/// Where the class's marks lie in its workbook (see TClassWorkbook).
struct TClassColumns
{
  int SubjectColumn = 6;
  int DpaColumn = 0;
  int AvgColumn = 0;
};

/// The printer the check measures for.
struct TCheckPrinter
{
  /// Its resolution: texts are measured with the fonts as it sets them.
  int Dpi = 1200;
  /// The part of the paper it can print on, in millimetres from the paper's
  /// corner; an empty rectangle: the whole page.
  QRectF PrintableMm;
};

/**
 * Checks a class before its blanks are printed: everything that would print
 * wrongly or not at all (errors) and what looks wrong (warnings), each
 * naming the pupil, the workbook cell and the problem.
 *
 * Errors are what would print wrong: a mark that prints nothing (a typo
 * such as "1O", 13, 0, a word), a missing or unknown gender, a missing
 * series or number, a missing average, no attestation marks, more subjects
 * than the spread has rows, a printed text wider than its place on the blank
 * that runs into another printed text, a text running off the printer's
 * printable area or the paper (measured at the printer's resolution with the
 * current fonts and layout), no school name at all, no year. Warnings: a
 * text wider than its place with free room beside it, one of the school
 * name's two lines empty, the same series and number twice, a name that is
 * not two or three words, an average more than 0.05 away from the mean of
 * the pupil's numeric marks.
 * Problems come in the order of the pupils, the class's own first.
 */
QList<TClassProblem> CheckClass(const TClassPrint &print, const TClassColumns &columns,
                                const TCheckPrinter &printer = {});

/// The pupils (indices) that have at least one problem of `level` or worse.
QList<int> PupilsWithProblems(const QList<TClassProblem> &problems, TProblemLevel level);
