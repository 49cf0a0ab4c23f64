#pragma once

#include "store/uBackData.h"

#include <QObject>
#include <QStringList>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;
struct TFieldPlaces;

/**
 * The input fields laid over the preview: on the back side the electives,
 * the award lines, the director, the registration number and the gender of
 * the endings; on the spread the memo of free state final attestation lines.
 * They are silver, in the printed face, and keep the printed size of their
 * text at every zoom. The grey imitation says where they go (Place).
 */
class TPreviewFields : public QObject
{
  Q_OBJECT
public:
  /// Makes the fields, hidden, on `preview`.
  explicit TPreviewFields(QWidget *preview);

  /// Moves each field the imitation placed.
  void Place(const TFieldPlaces &places);
  /// Text sizes and memo sizes for a zoom.
  void ApplyZoom(double zoom);
  /// Puts the fields above whatever else lies on the preview.
  void Raise();

  /// Shows or hides the back side's fields; the medal field only for the
  /// 11th grade. Shown, the electives take the focus.
  void ShowBackFields(bool show, int grade);
  /// Shows the memo of free attestation lines (with the focus), or hides it.
  void ShowDpaMemo(bool show);
  /// The memo's lines as typed.
  QStringList DpaLines() const;
  /// Puts these lines into the memo.
  void SetDpaLines(const QStringList &lines);
  /// The gender box beside the back side.
  void ShowGender(bool show);

  TBackData BackData() const;
  /// Fills the back side's fields; every electives line ends with a line
  /// break, as lines added to a memo do.
  void SetBackData(const TBackData &data);
  /// 0 = "чоловіча", 1 = "жіноча", -1 = none chosen.
  int GenderIndex() const;

private:
  void SetBackFields(const TBackData &data);

signals:
  /// The gender of the endings was switched.
  void genderChanged();
  /// A text of the back side's fields was edited (or set).
  void backDataEdited();

private:
  QLineEdit *edGet = nullptr;
  QPlainTextEdit *mmFacults = nullptr;
  QLineEdit *edAward = nullptr;
  QLineEdit *edMedal = nullptr;
  QLineEdit *edRegNum = nullptr;
  QPlainTextEdit *mmDPA = nullptr;
  QLineEdit *edDirector = nullptr;
  QGroupBox *rgGender = nullptr;
  QRadioButton *rgGenderMale = nullptr;
  QRadioButton *rgGenderFemale = nullptr;
};
