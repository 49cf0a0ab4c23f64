/*
 * Creates and drives the editable fields laid over the preview: line edits, two plain-text memos
 * and a gender radio group, all children of the preview and hidden at first. Callers place them,
 * scale their fonts to the zoom, show the groups that fit the current side and grade, and read or
 * write the back-side data as one TBackData. Typing in the back-side edits or in mmFacults emits
 * backDataEdited; choosing a gender emits genderChanged. mmDPA sends no signal and is read through
 * DpaLines.
 */
#include "uPreviewFields.h"

#include "render/uBlankImitation.h"
#include "render/uCompose.h"
#include "store/uMmUnits.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <initializer_list>

TPreviewFields::TPreviewFields(QWidget *preview) : QObject(preview)
{
  QFont fieldFont(QStringLiteral("Times New Roman"));
  fieldFont.setBold(true);
  fieldFont.setItalic(true);
  fieldFont.setPixelSize(16);
  // The silver palette colours only the text area (Base), keeping the preview's other colours.
  QPalette silver = preview->palette();
  silver.setColor(QPalette::Base, QColor(192, 192, 192));

  auto makeEdit = [&](QLineEdit *&edit, const char *name, int width) {
    edit = new QLineEdit(preview);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFont(fieldFont);
    edit->setPalette(silver);
    // Starting sizes; ApplyZoom later resizes the two memos.
    edit->resize(width, 27);
    edit->hide();
  };
  auto makeMemo = [&](QPlainTextEdit *&memo, const char *name, int width) {
    memo = new QPlainTextEdit(preview);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setFont(fieldFont);
    memo->setPalette(silver);
    memo->resize(width, 105);
    memo->hide();
  };
  makeEdit(edGet, "edGet", 273);
  makeMemo(mmFacults, "mmFacults", 361);
  makeEdit(edAward, "edAward", 217);
  makeEdit(edMedal, "edMedal", 193);
  makeEdit(edRegNum, "edRegNum", 153);
  makeMemo(mmDPA, "mmDPA", 361);
  makeEdit(edDirector, "edDirector", 249);

  rgGender = new QGroupBox(QStringLiteral("Стать "), preview);
  rgGender->setObjectName(QStringLiteral("rgGender"));
  rgGender->setGeometry(440, 184, 105, 73);
  auto *genders = new QVBoxLayout(rgGender);
  rgGenderMale = new QRadioButton(QStringLiteral("чоловіча"), rgGender);
  rgGenderMale->setObjectName(QStringLiteral("rgGenderMale"));
  rgGenderFemale = new QRadioButton(QStringLiteral("жіноча"), rgGender);
  rgGenderFemale->setObjectName(QStringLiteral("rgGenderFemale"));
  genders->addWidget(rgGenderMale);
  genders->addWidget(rgGenderFemale);
  // Male is checked from the start, so GenderIndex returns 0 until a choice is made.
  rgGenderMale->setChecked(true);
  for (QRadioButton *item : {rgGenderMale, rgGenderFemale})
    connect(item, &QRadioButton::toggled, this, [this](bool on) {
      if (on)
        emit genderChanged();
    });
  rgGender->hide();
  for (QLineEdit *edit : {edGet, edAward, edMedal, edRegNum, edDirector})
    connect(edit, &QLineEdit::textChanged, this, &TPreviewFields::backDataEdited);
  connect(mmFacults, &QPlainTextEdit::textChanged, this, &TPreviewFields::backDataEdited);
}

void TPreviewFields::Place(const TFieldPlaces &places)
{
  // A field with no place stays where it is.
  auto place = [](QWidget *field, const std::optional<QPoint> &at) {
    if (at)
      field->move(*at);
  };
  place(mmFacults, places.mmFacults);
  place(edGet, places.edGet);
  place(edMedal, places.edMedal);
  place(edAward, places.edAward);
  place(edDirector, places.edDirector);
  place(edRegNum, places.edRegNum);
  place(mmDPA, places.mmDPA);
}

void TPreviewFields::ApplyZoom(double zoom)
{
  // The fields keep the printed size of their text.
  auto pointSize = [zoom](double points) { return qMax(1, RoundHalfEven(zoom * points)); };
  for (QWidget *field : std::initializer_list<QWidget *>{mmFacults, mmDPA, edGet, edAward, edMedal}) {
    QFont f = field->font();
    f.setPointSize(pointSize(12));
    field->setFont(f);
  }
  QFont regNum = edRegNum->font();
  regNum.setPointSize(pointSize(10));
  edRegNum->setFont(regNum);
  mmFacults->resize(RoundHalfEven(zoom * 361), RoundHalfEven(zoom * 105));
  mmDPA->resize(RoundHalfEven(zoom * 370), RoundHalfEven(zoom * 105));
}

void TPreviewFields::Raise()
{
  // Raised in this order, so later fields lie above earlier ones and all lie above the preview's
  // other children.
  for (QWidget *field :
       std::initializer_list<QWidget *>{edGet, mmFacults, edAward, edMedal, edRegNum, mmDPA, edDirector, rgGender})
    field->raise();
}

void TPreviewFields::ShowBackFields(bool show, int grade)
{
  for (QWidget *field : std::initializer_list<QWidget *>{mmFacults, edGet, edAward, edDirector, edRegNum})
    field->setVisible(show);
  // edMedal shows only when grade equals 2. When shown, the memo takes the focus.
  edMedal->setVisible(show && grade == 2);
  if (show)
    mmFacults->setFocus();
}

void TPreviewFields::ShowDpaMemo(bool show)
{
  if (show) {
    mmDPA->show();
    mmDPA->setFocus();
  } else {
    mmDPA->hide();
  }
}

QStringList TPreviewFields::DpaLines() const
{
  return MemoLines(mmDPA->toPlainText());
}

void TPreviewFields::SetDpaLines(const QStringList &lines)
{
  mmDPA->setPlainText(lines.join(QLatin1Char('\n')));
}

void TPreviewFields::ShowGender(bool show)
{
  rgGender->setVisible(show);
}

TBackData TPreviewFields::BackData() const
{
  TBackData data;
  data.Facults = MemoLines(mmFacults->toPlainText());
  data.Get = edGet->text();
  data.Medal = edMedal->text();
  data.Award = edAward->text();
  data.Director = edDirector->text();
  data.RegNum = edRegNum->text();
  return data;
}

void TPreviewFields::SetBackData(const TBackData &data)
{
  {
    // One word for the whole data, not one per field.
    const QSignalBlocker block(this);
    SetBackFields(data);
  }
  emit backDataEdited();
}

void TPreviewFields::SetBackFields(const TBackData &data)
{
  // The facult lines are written with a trailing line break.
  mmFacults->setPlainText(data.Facults.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  edGet->setText(data.Get);
  edMedal->setText(data.Medal);
  edAward->setText(data.Award);
  edDirector->setText(data.Director);
  edRegNum->setText(data.RegNum);
}

int TPreviewFields::GenderIndex() const
{
  // -1 when neither button is checked.
  return rgGenderMale->isChecked() ? 0 : (rgGenderFemale->isChecked() ? 1 : -1);
}
