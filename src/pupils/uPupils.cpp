/*
 * Reads a class workbook's active sheet into a TClassWorkbook: the grade from B1, two header lists
 * from row 2 each ended by a "*" cell, then one pupil per row from row 3. ReadClassWorkbook opens
 * the file through TWorkbookCells and passes the open cells to ReadOpenClassWorkbook. That
 * function calls ReadHeaderList twice and uses the columns it finds to place each pupil's marks,
 * attestation marks and averages.
 */
#include "uPupils.h"

#include "uWorkbookCells.h"

bool ReadHeaderList(const TWorkbookCells &cells, TArrayOfString &List, int &Column,
                    const std::function<void()> &processMessages)
{
  // A row without its ending "*" would run on to the sheet's edge: the last
  // column that holds anything ends the list instead.
  const int lastColumn = cells.LastColumn();
  QString text = cells.Text(Column, 2);
  while (text != QLatin1String("*")) {
    // Checked only after a non-"*" cell. With F to H filled, no "*" and last column 8, the loop
    // appends columns 6, 7 and 8, then stops at 9 and returns false. An empty sheet returns false
    // at once with List empty.
    if (Column > lastColumn)
      return false;
    List.append(text);
    ++Column;
    text = cells.Text(Column, 2);
    if (processMessages)
      processMessages();
  }
  return true;
}

TClassImportProblem ReadOpenClassWorkbook(const TWorkbookCells &cells, TClassWorkbook &book,
                                          const std::function<void()> &processMessages,
                                          const std::function<void(const TPupil &)> &pupilRead)
{
  book = TClassWorkbook();
  book.GradeText = cells.Text(2, 1);
  bool isNumber = false;
  const int grade = book.GradeText.toInt(&isNumber);
  // An empty or non-numeric B1 falls back to 9 instead of refusing the workbook.
  if (!isNumber)
    book.Grade = 9;
  else if (grade == 9 || grade == 11)
    book.Grade = grade;
  else
    return TClassImportProblem::BadGrade;

  int column = 6;
  book.SubjectMarkerMissing = !ReadHeaderList(cells, book.SubjectNames, column, processMessages);
  // If the first "*" is in column 10, the attestation list starts at 11. With that marker missing,
  // Column is already past the last used column, so the second list is empty and also reports its
  // marker missing.
  const int dpaStart = column + 1;
  column = dpaStart;
  book.DpaMarkerMissing = !ReadHeaderList(cells, book.DpaSubjectNames, column, processMessages);

  const int subjectCount = book.SubjectNames.size();
  const int dpaCount = book.DpaSubjectNames.size();
  book.DpaColumn = dpaStart;
  // Skips the second "*". For example, dpaStart 11 with two attestation subjects puts that "*" in
  // 13, the average in 14 and the points in 15.
  book.AvgColumn = dpaStart + dpaCount + 1;
  for (int row = 3;; ++row) {
    const QString name = cells.Text(2, row);
    if (name.isEmpty())
      break;
    TPupil pupil;
    pupil.Row = row;
    pupil.FIO = name;
    pupil.Gender = cells.Text(3, row).left(1);
    pupil.Seria = cells.Text(4, row);
    pupil.Number = cells.Text(5, row);
    pupil.Marks.reserve(subjectCount);
    for (int i = 0; i < subjectCount; ++i) {
      const QString mark = cells.Text(6 + i, row);
      if (!mark.isEmpty())
        ++pupil.MarkCount;
      pupil.Marks.append(mark);
    }
    if (pupil.MarkCount > SpreadNormalRows)
      book.Overflow = true;
    pupil.DpaMarks.reserve(dpaCount);
    for (int i = 0; i < dpaCount; ++i)
      pupil.DpaMarks.append(cells.Text(dpaStart + i, row));
    pupil.AvgMark = cells.Text(dpaStart + dpaCount + 1, row);
    pupil.AvgPoints = cells.Text(dpaStart + dpaCount + 2, row);
    book.Pupils.append(pupil);
    if (pupilRead)
      pupilRead(book.Pupils.last());
    if (processMessages)
      processMessages();
  }
  return TClassImportProblem::None;
}

TClassImportResult ReadClassWorkbook(const QString &fileName, TClassWorkbook &book)
{
  TWorkbookCells cells;
  if (!cells.Open(fileName))
    return {TClassImportProblem::CannotOpen, cells.Error()};
  return {ReadOpenClassWorkbook(cells, book), TWorkbookError::None};
}

QString CellAddress(int column, int row)
{
  QString letters;
  // Bijective base 26. Column 28 gives 'B' from (28-1)%26, then n=1 gives 'A', so the result is
  // "AB". A column of 0 or less leaves only the row digits.
  for (int n = column; n > 0; n = (n - 1) / 26)
    letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters + QString::number(row);
}
