#pragma once

#include "layout/uLayout.h"
#include "print/uClassPages.h"
#include "pupils/uPupils.h"
#include "store/uBackData.h"
#include "store/uCommonData.h"
#include "store/uFonts.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUndoStack>

/// The grade a class leaves: the 9th or the 11th, as its workbook says.
enum class TGrade { Ninth = 9, Eleventh = 11 };

/// The blank's index of a grade, as the composition counts them: 1 for the
/// 9th grade, 2 for the 11th.
inline int GradeIndex(TGrade grade)
{
  return grade == TGrade::Eleventh ? 2 : 1;
}

/// The other grade.
inline TGrade OtherGrade(TGrade grade)
{
  return grade == TGrade::Ninth ? TGrade::Eleventh : TGrade::Ninth;
}

/// Everything that makes a layout what it is: the texts of its fields, from
/// which every line is derived. The file it is kept in is no part of it: an
/// undo takes back what the layout looks like, not where it is saved.
struct TLayoutState
{
  QHash<QString, QString> Fields;

  /// The state of `layout` now.
  static TLayoutState Of(TLayout &layout);
  /// Gives `layout` this state: its fields and its lines.
  void ApplyTo(TLayout &layout) const;

  bool operator==(const TLayoutState &other) const = default;
};

/**
 * What a class run is about: the imported pupils and their workbook, the
 * current pupil and the selection, the grade, the side shown, the layout
 * with the history of its edits, the back-side data, the common data and the
 * fonts. It changes through its methods and tells with its signals; the
 * windows listen, and the batch tool uses it for the same class.
 *
 * The layout's edits (a line moved, the dialog's Apply, a layout file) are
 * commands of an undo stack; the stack's clean state is what "the layout is
 * saved" means.
 */
class TClassDocument : public QObject
{
  Q_OBJECT
public:
  explicit TClassDocument(QObject *parent = nullptr);
  ~TClassDocument() override;

  // --- The class ---
  const TPupils &Pupils() const { return FPupils; }
  const TArrayOfString &SubjectNames() const { return FSubjectNames; }
  const TArrayOfString &DpaSubjectNames() const { return FDpaSubjectNames; }
  /// The workbook the class came from (empty before an import).
  const QString &WorkbookPath() const { return FWorkbookPath; }
  bool HasClass() const { return !FPupils.isEmpty(); }
  /// Takes over an imported class: its pupils, subjects and grade; the first
  /// pupil becomes the current one.
  void SetClass(const TClassWorkbook &book, const QString &workbookPath);
  /// The free attestation lines typed for a pupil.
  void SetDpaMarks(int pupil, const QStringList &lines);
  /// The spread's extra rows: "Використовувати місце знизу лівої сторінки"
  /// and "… зверху правої сторінки".
  bool ExtraBottomRow() const { return FExtraBottomRow; }
  bool ExtraTopRow() const { return FExtraTopRow; }
  void SetExtraRows(bool bottom, bool top);

  /// The current pupil's row (-1: none) and the pupil itself (null: none).
  int CurrentPupil() const { return FCurrent; }
  const TPupil *SelectedPupil() const;
  void SetCurrentPupil(int row);
  /// The rows chosen for a run, in order (the current one among them).
  const QList<int> &Selection() const { return FSelection; }
  void SetSelection(QList<int> rows);

  // --- What is shown ---
  TGrade Grade() const { return FGrade; }
  void SetGrade(TGrade grade);
  bool BackSideShown() const { return FBackSide; }
  void SetBackSideShown(bool back);

  // --- The layout and its history ---
  TLayout &Layout() { return FLayout; }
  const TLayout &Layout() const { return FLayout; }
  QUndoStack &UndoStack() { return FUndo; }
  /// Whether the layout differs from what was saved last.
  bool LayoutModified() const { return !FUndo.isClean(); }
  /// The layout as it is now is the saved one.
  void MarkLayoutSaved();
  /// The layout as it is now starts a new history: nothing to undo, saved.
  void ResetLayoutHistory();
  /// The layout was edited in place (`text` names the edit for the undo
  /// stack): the edit becomes a step that undo takes back. An edit that
  /// changed nothing is no step.
  void LayoutEdited(const QString &text);

  // --- The texts printed for every pupil ---
  const TFontSet &Fonts() const { return FFonts; }
  void SetFonts(const TFontSet &fonts);
  const TCommonData &CommonData() const { return FCommonData; }
  void SetCommonData(const TCommonData &data);
  const TBackData &BackData() const { return FBackData; }
  void SetBackData(const TBackData &data);
  /// The back side's gender endings: 0 = "чоловіча", 1 = "жіноча", -1 = none.
  int BackGenderIndex() const { return FBackGender; }
  void SetBackGenderIndex(int index);
  const QDate &IssueDate() const { return FIssueDate; }
  void SetIssueDate(const QDate &date);

  /// The class as it stands, for the compositions of any of its pupils.
  TClassPrint ClassPrint() const;
  /// The spread of the current pupil (no pupil: the common block alone).
  TSpreadInput SpreadInput() const;
  /// The back side as shown: its fields and the gender chosen for it.
  TBackSideInput BackInput() const;

signals:
  /// Another class was imported.
  void classChanged();
  /// The current pupil is another one (or the same one's data changed).
  void pupilChanged(int row);
  /// A pupil's free attestation lines changed.
  void marksChanged(int row);
  void extraRowsChanged();
  void selectionChanged();
  void gradeChanged(TGrade grade);
  void sideChanged(bool backSide);
  /// The layout's lines, page or file changed (an edit, undo or redo).
  void layoutChanged();
  void modifiedChanged(bool modified);
  void fontsChanged();
  void commonDataChanged();
  /// The back side's data, its gender or the issue date changed.
  void backDataChanged();

private:
  friend class TLayoutEditCommand;
  /// Gives the layout a state from its history.
  void RestoreLayout(const TLayoutState &state);

  TPupils FPupils;
  TArrayOfString FSubjectNames;
  TArrayOfString FDpaSubjectNames;
  QString FWorkbookPath;
  int FCurrent = -1;
  QList<int> FSelection;
  TGrade FGrade = TGrade::Ninth;
  bool FBackSide = false;
  TLayout FLayout;
  /// The layout as the history last left it: what an edit started from.
  TLayoutState FLayoutState;
  QUndoStack FUndo;
  TFontSet FFonts;
  TCommonData FCommonData;
  TBackData FBackData;
  int FBackGender = 0;
  QDate FIssueDate;
  bool FExtraBottomRow = false;
  bool FExtraTopRow = false;
};
