#pragma once

#include "uWorkbookError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TWorkbookCells;

/// The system's general growable string array.
using TArrayOfString = QStringList;

/// One imported pupil: one row of the class workbook.
struct TPupil
{
  QString FIO;             ///< column B: the full name
  QString Gender;          ///< column C, first character only ("ж" means a girl)
  QString Seria;           ///< column D: series of the document
  QString Number;          ///< column E: number of the document
  TArrayOfString Marks;    ///< one entry per subject name, in column order
  qint32 MarkCount = 0;    ///< the number of non-empty entries of Marks
  TArrayOfString DpaMarks; ///< one entry per state final attestation subject
  QString AvgMark;         ///< the column after the second "*"
  QString AvgPoints;       ///< the column after AvgMark
  qint32 Row = 0;          ///< the workbook row the pupil was read from
};

/// The pupils in the order of the workbook's rows (and of the pupil list box).
using TPupils = QList<TPupil>;

/// A spread holds 24 subject rows; a pupil with more marks needs the extra rows.
constexpr int SpreadNormalRows = 24;

/// Why a class workbook was refused.
enum class TClassImportProblem {
  None,
  CannotOpen, ///< the file could not be opened as a workbook (TClassImportResult says why)
  BadGrade,   ///< B1 holds a whole number other than 9 and 11
};

/**
 * What one import read from a class workbook's active sheet.
 *
 * The layout: B1 the grade (9 or 11); row 2 from F the subject names up to a
 * cell "*", then the state final attestation subject names up to a second
 * "*"; one pupil per row from row 3 until column B is empty.
 */
struct TClassWorkbook
{
  int Grade = 9;     ///< 9 or 11
  QString GradeText; ///< the text of B1 as read
  TArrayOfString SubjectNames;
  TArrayOfString DpaSubjectNames;
  TPupils Pupils;
  bool Overflow = false;             ///< some pupil has more than 24 marks
  bool SubjectMarkerMissing = false; ///< row 2 has no "*" after the subjects
  bool DpaMarkerMissing = false;     ///< row 2 has no second "*"
  /// Where the marks were read (columns from 1 = A): the first subject's,
  /// the first attestation subject's and the average's column.
  int SubjectColumn = 6;
  int DpaColumn = 0;
  int AvgColumn = 0;
};

/// The address of a cell as the spreadsheet shows it: column 1 = "A", 28 =
/// "AB"; row as it is ("H7").
QString CellAddress(int column, int row);

/// What an import of a class workbook came to.
struct TClassImportResult
{
  TClassImportProblem Problem = TClassImportProblem::None;
  /// Why the workbook could not be read, with CannotOpen; None otherwise.
  TWorkbookError OpenError = TWorkbookError::None;

  bool Imported() const { return Problem == TClassImportProblem::None; }
};

/// Reads row 2 of the sheet from Column rightwards into List until a cell
/// holding exactly "*"; on return Column is that cell's column. When the row
/// has no "*" the sheet's last used column ends the list (Column is then one
/// past it) and the result is false.
bool ReadHeaderList(const TWorkbookCells &cells, TArrayOfString &List, int &Column,
                    const std::function<void()> &processMessages = {});

/// Reads the class workbook whose cells are open.
/// The grade is checked before anything else is read: a whole number other
/// than 9 and 11 in B1 gives BadGrade and an otherwise empty result.
/// `processMessages` runs after each header cell and each pupil row;
/// `pupilRead` after each pupil is appended.
TClassImportProblem ReadOpenClassWorkbook(const TWorkbookCells &cells, TClassWorkbook &book,
                                          const std::function<void()> &processMessages = {},
                                          const std::function<void(const TPupil &)> &pupilRead = {});

/// Opens the workbook file and reads the class from it; with CannotOpen the
/// result says why the file could not be read.
TClassImportResult ReadClassWorkbook(const QString &fileName, TClassWorkbook &book);
