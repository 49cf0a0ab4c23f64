/*
 * Holds one class being prepared for printing: its pupils, subject names, grade, selection, fonts,
 * common and back-side data and the blank's layout, with a signal for each change. Layout undo
 * works on snapshots. TLayoutState copies every field text of the layout, and LayoutEdited
 * compares a fresh snapshot with the last recorded one and pushes a command that holds both.
 * RestoreLayout writes a snapshot back and resets the baseline. The undo stack's clean flag drives
 * modifiedChanged, while ClassPrint, SpreadInput and BackInput bundle the current data for
 * composing pages.
 */
#include "uClassDocument.h"

#include <QUndoCommand>

#include <algorithm>

TLayoutState TLayoutState::Of(TLayout &layout)
{
  TLayoutState state;
  // The field texts are written from the lines first: they are the layout.
  layout.LayoutToDialog();
  for (const QString &field : TLayout::FieldNames())
    state.Fields.insert(field, layout.FieldText(field));
  return state;
}

void TLayoutState::ApplyTo(TLayout &layout) const
{
  // Every text is written first and then normalised together by DialogToLayout, so the lines take
  // the snapshot's values only once all fields are in place.
  for (auto it = Fields.cbegin(); it != Fields.cend(); ++it)
    layout.SetFieldText(it.key(), it.value());
  layout.DialogToLayout();
}

/// One edit of the layout: its state before and after.
class TLayoutEditCommand : public QUndoCommand
{
public:
  TLayoutEditCommand(TClassDocument &document, const QString &text, TLayoutState before, TLayoutState after)
      : QUndoCommand(text), FDocument(document), FBefore(std::move(before)), FAfter(std::move(after))
  {
  }

  void undo() override { FDocument.RestoreLayout(FBefore); }
  void redo() override
  {
    // The edit itself was made before it was recorded.
    if (FDone) {
      FDone = false;
      return;
    }
    FDocument.RestoreLayout(FAfter);
  }

private:
  TClassDocument &FDocument;
  TLayoutState FBefore;
  TLayoutState FAfter;
  // True until the first redo, which QUndoStack::push calls at once; that call is swallowed so the
  // edit already made is not applied again.
  bool FDone = true;
};

TClassDocument::TClassDocument(QObject *parent) : QObject(parent)
{
  // The default layout holds until another is applied.
  FLayout.DialogToLayout();
  // The first snapshot is the baseline that LayoutEdited compares against.
  FLayoutState = TLayoutState::Of(FLayout);
  // modifiedChanged carries the inverse of the stack's clean flag.
  connect(&FUndo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

TClassDocument::~TClassDocument()
{
  // Whoever listens may be going too: the stack's last words reach no one.
  FUndo.blockSignals(true);
}

void TClassDocument::SetClass(const TClassWorkbook &book, const QString &workbookPath)
{
  FPupils = book.Pupils;
  FSubjectNames = book.SubjectNames;
  FDpaSubjectNames = book.DpaSubjectNames;
  FWorkbookPath = workbookPath;
  // The first pupil becomes current and selected, or none for an empty class. A Grade of 11 picks
  // the eleventh, anything else the ninth, and gradeChanged comes only when the grade differs.
  FCurrent = FPupils.isEmpty() ? -1 : 0;
  FSelection = FPupils.isEmpty() ? QList<int>() : QList<int>{0};
  emit classChanged();
  SetGrade(book.Grade == 11 ? TGrade::Eleventh : TGrade::Ninth);
  emit selectionChanged();
  emit pupilChanged(FCurrent);
}

void TClassDocument::SetDpaMarks(int pupil, const QStringList &lines)
{
  if (pupil < 0 || pupil >= FPupils.size() || FPupils.at(pupil).DpaMarks == lines)
    return;
  FPupils[pupil].DpaMarks = lines;
  emit marksChanged(pupil);
}

void TClassDocument::SetExtraRows(bool bottom, bool top)
{
  if (bottom == FExtraBottomRow && top == FExtraTopRow)
    return;
  FExtraBottomRow = bottom;
  FExtraTopRow = top;
  emit extraRowsChanged();
}

const TPupil *TClassDocument::SelectedPupil() const
{
  return FCurrent >= 0 && FCurrent < FPupils.size() ? &FPupils.at(FCurrent) : nullptr;
}

void TClassDocument::SetCurrentPupil(int row)
{
  // A row out of range means no current pupil (-1).
  const int current = row >= 0 && row < FPupils.size() ? row : -1;
  if (current == FCurrent)
    return;
  FCurrent = current;
  emit pupilChanged(FCurrent);
}

void TClassDocument::SetSelection(QList<int> rows)
{
  // Rows are filtered to valid pupils, sorted and deduplicated, so {3, 1, 3, 9} in a class of 5
  // becomes {1, 3}; the signal comes only when that differs from the selection.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int row) { return row < 0 || row >= FPupils.size(); }),
             rows.end());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows == FSelection)
    return;
  FSelection = rows;
  emit selectionChanged();
}

void TClassDocument::SetGrade(TGrade grade)
{
  if (grade == FGrade)
    return;
  FGrade = grade;
  emit gradeChanged(FGrade);
}

void TClassDocument::SetBackSideShown(bool back)
{
  if (back == FBackSide)
    return;
  FBackSide = back;
  emit sideChanged(FBackSide);
}

void TClassDocument::MarkLayoutSaved()
{
  // An edit not yet recorded is what was saved: it becomes a step first.
  LayoutEdited(QStringLiteral("Зміна макета"));
  FUndo.setClean();
}

void TClassDocument::ResetLayoutHistory()
{
  // Drops every step, takes the current layout as the new baseline and marks it clean.
  FUndo.clear();
  FLayoutState = TLayoutState::Of(FLayout);
  FUndo.setClean();
}

void TClassDocument::LayoutEdited(const QString &text)
{
  TLayoutState after = TLayoutState::Of(FLayout);
  // No step is pushed when the snapshot matches the last one. Otherwise the baseline moves to the
  // new state and the command records both.
  if (after == FLayoutState)
    return;
  TLayoutState before = std::exchange(FLayoutState, after);
  FUndo.push(new TLayoutEditCommand(*this, text, std::move(before), std::move(after)));
  emit layoutChanged();
}

void TClassDocument::RestoreLayout(const TLayoutState &state)
{
  state.ApplyTo(FLayout);
  // Moving the baseline to the restored state makes the next LayoutEdited compare against it
  // rather than against the state undone.
  FLayoutState = state;
  emit layoutChanged();
}

void TClassDocument::SetFonts(const TFontSet &fonts)
{
  FFonts = fonts;
  emit fontsChanged();
}

void TClassDocument::SetCommonData(const TCommonData &data)
{
  FCommonData = data;
  emit commonDataChanged();
}

void TClassDocument::SetBackData(const TBackData &data)
{
  FBackData = data;
  emit backDataChanged();
}

void TClassDocument::SetBackGenderIndex(int index)
{
  if (index == FBackGender)
    return;
  FBackGender = index;
  emit backDataChanged();
}

void TClassDocument::SetIssueDate(const QDate &date)
{
  if (date == FIssueDate)
    return;
  FIssueDate = date;
  emit backDataChanged();
}

TClassPrint TClassDocument::ClassPrint() const
{
  // The grade is passed as its index from GradeIndex; back data, issue date and back gender are
  // set after the aggregate.
  TClassPrint print{FLayout,       FFonts,           FCommonData,     GradeIndex(FGrade), FPupils,
                    FSubjectNames, FDpaSubjectNames, FExtraBottomRow, FExtraTopRow};
  print.Back = FBackData;
  print.IssueDate = FIssueDate;
  print.BackGenderIndex = FBackGender;
  return print;
}

TSpreadInput TClassDocument::SpreadInput() const
{
  // SelectedPupil is null when no pupil is current.
  return TSpreadInput{FLayout,       FFonts,           FCommonData,     GradeIndex(FGrade), SelectedPupil(),
                      FSubjectNames, FDpaSubjectNames, FExtraBottomRow, FExtraTopRow};
}

TBackSideInput TClassDocument::BackInput() const
{
  return BackSideOf(ClassPrint(), nullptr);
}
