#pragma once

#include "store/uCommonData.h"

#include <QDate>

#include <QFrame>
#include <QList>

#include <utility>

class QDateEdit;
class TClassDocument;
class QLabel;
class QLineEdit;
class QScrollArea;
class QPushButton;
class QToolButton;

/**
 * The common data panel: the issue date, the year of graduation and the
 * school's name for each grade, entered once for every supplement. Its
 * fields are the editing copy of the common data; OK and Cancel are handled
 * by the main window.
 */
class TSharedDataPanel : public QFrame
{
  Q_OBJECT
public:
  explicit TSharedDataPanel(QWidget *parent = nullptr);

  /// The panel's height with every field in sight, and the least it takes.
  static constexpr int FullHeight = 521;
  static constexpr int MinHeight = 160;
  /// Takes `room` pixels of height (within the two): the fields scroll,
  /// OK and Cancel stay in sight.
  void FitHeight(int room);

  QDateEdit *dtpDate = nullptr;
  QLineEdit *edYear = nullptr;
  QLabel *lblSchoolHeading = nullptr;

  QToolButton *btnDopSchTop_9 = nullptr;
  QLabel *lblDopSchTop_9 = nullptr;
  QLineEdit *edDopSchTop_9 = nullptr;
  QLineEdit *edSchool1_9 = nullptr;
  QLineEdit *edSchool2_9 = nullptr;
  QToolButton *btnDopSchDown_9 = nullptr;
  QLabel *lblDopSchDown_9 = nullptr;
  QLineEdit *edDopSchDown_9 = nullptr;

  QToolButton *btnDopSchTop_11 = nullptr;
  QLabel *lblDopSchTop_11 = nullptr;
  QLineEdit *edDopSchTop_11 = nullptr;
  QLineEdit *edSchool1_11 = nullptr;
  QLineEdit *edSchool2_11 = nullptr;
  QToolButton *btnDopSchDown_11 = nullptr;
  QLabel *lblDopSchDown_11 = nullptr;
  QLineEdit *edDopSchDown_11 = nullptr;

  QPushButton *btnOK = nullptr;
  QPushButton *btnCancel = nullptr;

  /// Shows the common data: the issue date, the year field ("20" and GraduationYear,
  /// or the issue date's year when GraduationYear is empty) and the nine school texts.
  void SetCommonData(const TCommonData &data, const QDate &issueDate);
  /// The common data as the fields hold it; false (and `data` unchanged)
  /// when the year field holds no valid year.
  bool GetCommonData(TCommonData &data) const;
  /// The issue date chosen.
  QDate IssueDate() const;

  /// Shows each extra school-name field that holds text.
  void ShowFilledExtraFields();
  /// Toggles an extra field (with its label); a field just shown gets the focus.
  void ToggleExtraField(QLineEdit *field);

  /// The year of the issue date goes into the year field.
  void dtpDateChange();

  /// The panel edits the common data of `document`: the issue date and the
  /// year it shows are in force at once, the typed texts when accepted.
  void Bind(TClassDocument &document);
  /// Shows these (from the settings); the year shown is the year in force.
  void Load(const TCommonData &data, const QDate &issueDate);
  /// Whether all four main school-name fields hold text.
  bool SchoolNamesFilled() const;
  /// Whether the fields hold what is not in force yet.
  bool HasTypedChanges() const;
  /// Opens the panel over its parent, as high as the room allows, with the
  /// first empty school line of the grade shown (or the empty year) focused.
  void Open();
  /// Takes what was typed (a bad year is said and keeps the panel open);
  /// true when taken.
  bool Accept();
  /// Hides the panel; what was typed and not taken is dropped unless `keep`.
  void Close(bool keep);
  /// Closes it, asking first about typed changes (keep them, drop them, or
  /// stay open); true when closed.
  bool CloseAsking();

signals:
  /// What was typed is in force.
  void accepted();
  /// The panel was closed (hidden).
  void closed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  TClassDocument *FDocument = nullptr;
  QScrollArea *FScroll = nullptr;

  QLabel *LabelOf(QLineEdit *field) const;
  /// The nine school fields with the common data's members they edit.
  QList<std::pair<QLineEdit *, QString TCommonData::*>> SchoolFields() const;
};
