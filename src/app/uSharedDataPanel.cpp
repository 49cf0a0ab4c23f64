/*
 * Builds and runs a fixed-width side panel for the class document's common data: an issue date, a
 * year field and, for each grade, two main school-name lines and two optional extra ones. The
 * fields are an editing copy of the data: SetCommonData fills them, GetCommonData reads them back,
 * and only Accept writes the typed texts to the document. Bind connects the date so that a date
 * change reaches the document at once. Bind must run before Load, HasTypedChanges, Accept, Close
 * or CloseAsking, because those dereference the stored document. Open, Accept, Close and
 * CloseAsking move the panel between shown and hidden and emit accepted and closed for the owner.
 */
#include "uSharedDataPanel.h"

#include "app/uAppGuard.h"
#include "app/uDialogs.h"
#include "print/uClassDocument.h"
#include "store/uSettings.h"

#include <QDateEdit>

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString PanelHint = QStringLiteral(
    "У 2013 році назву навчального закладу необхідно вводити <b>окремо для 9-го та 11-го класів</b>:<p><p>для "
    "9-го -- <b>у знахідному</b> відмінку<br>(закінчив <b>що?</b>)<p>для 11-го -- <b>у місцевому</b> "
    "відмінку<br>(здобув <b>у чому?</b>)");
const QString Group9Hint =
    QStringLiteral("Назва навчального закладу <b>у знахідному</b> відмінку<br>(закінчив <b>що?</b>)");
const QString Group11Hint =
    QStringLiteral("Назва навчального закладу <b>у місцевому</b> відмінку<br>(здобув <b>у чому?</b>)");

QLineEdit *MakeEdit(const QString &name, QWidget *parent)
{
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QLabel *MakeLabel(const QString &text, QWidget *parent)
{
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

} // namespace

TSharedDataPanel::TSharedDataPanel(QWidget *parent) : QFrame(parent)
{
  setObjectName(QStringLiteral("SharedDataPanel"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  // The width is fixed; only the height is adjusted later, through FitHeight.
  setFixedWidth(345);
  resize(345, FullHeight);
  setToolTip(PanelHint);

  // The fields scroll when the window leaves the panel less than its full
  // height; OK and Cancel stay in sight below them.
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 8);
  outer->setSpacing(4);
  FScroll = new QScrollArea(this);
  auto *scroll = FScroll;
  scroll->setObjectName(QStringLiteral("SharedDataScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *fields = new QWidget(scroll);
  scroll->setWidget(fields);
  // Stretch factor 1 gives the scroll area all the spare height, so the button row added below
  // keeps its natural size.
  outer->addWidget(scroll, 1);
  auto *column = new QVBoxLayout(fields);
  column->setContentsMargins(10, 8, 10, 0);
  column->setSpacing(4);

  auto *dateRow = new QHBoxLayout;
  auto *dateLabel = MakeLabel(QStringLiteral("Дата видачі документу"), this);
  dateRow->addWidget(dateLabel, 1);
  // Starts at today's date until SetCommonData or Load sets the stored one.
  dtpDate = new QDateEdit(QDate::currentDate(), this);
  dtpDate->setObjectName(QStringLiteral("dtpDate"));
  dtpDate->setCalendarPopup(true);
  dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  dtpDate->setToolTip(QStringLiteral("Відображається на задній стороні додатку"));
  dateLabel->setBuddy(dtpDate);
  dtpDate->setFixedWidth(120);
  dateRow->addWidget(dtpDate);
  column->addLayout(dateRow);
  // This handler is connected before the one Bind adds, so on a date change the year field already
  // holds the new year when Bind's handler reads it.
  connect(dtpDate, &QDateEdit::dateChanged, this, &TSharedDataPanel::dtpDateChange);

  auto *yearRow = new QHBoxLayout;
  auto *yearLabel = MakeLabel(QStringLiteral("Рік випуску (якщо відрізняється від року видачі) "), this);
  yearRow->addWidget(yearLabel, 1);
  edYear = MakeEdit(QStringLiteral("edGod"), this);
  edYear->setFixedWidth(65);
  // Key presses in the year field pass through eventFilter, which keeps only digits and Backspace.
  edYear->installEventFilter(this);
  yearLabel->setBuddy(edYear);
  yearRow->addWidget(edYear);
  column->addLayout(yearRow);
  // Fills the year field from the initial date; this call must follow the creation of edYear,
  // which dtpDateChange writes to.
  dtpDateChange();

  lblSchoolHeading = new QLabel(QStringLiteral("Назва навчального закладу:"), this);
  lblSchoolHeading->setObjectName(QStringLiteral("lblSchoolHeading"));
  QFont bold = lblSchoolHeading->font();
  bold.setBold(true);
  lblSchoolHeading->setFont(bold);
  lblSchoolHeading->setToolTip(PanelHint);
  column->addWidget(lblSchoolHeading);

  // Builds one grade's box in a two-column grid and returns its widgets through the reference
  // parameters into the panel's members. Each label spans both columns on its own row, and its
  // field sits in column 1 of the next row. Rows 0 and 6 are the extra lines, with a "+" button in
  // column 0; rows 2 and 4 are the main lines.
  auto makeGroup = [&](const QString &caption, const QString &hint, const QString &suffix, QToolButton *&btnTop,
                       QLabel *&lblTop, QLineEdit *&edTop, QLineEdit *&ed1, QLineEdit *&ed2, QToolButton *&btnDown,
                       QLabel *&lblDown, QLineEdit *&edDown) {
    auto *group = new QGroupBox(caption, this);
    group->setToolTip(hint);
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);

    auto extraRow = [&](int row, const QString &name, const QString &labelText, const QString &buttonHint,
                        QToolButton *&button, QLabel *&label, QLineEdit *&edit) {
      button = new QToolButton(group);
      button->setObjectName(QStringLiteral("btn") + name + suffix);
      button->setText(QStringLiteral("+"));
      button->setToolTip(buttonHint);
      button->setFixedSize(20, 20);
      label = MakeLabel(labelText, group);
      edit = MakeEdit(QStringLiteral("ed") + name + suffix, group);
      edit->setToolTip(hint);
      label->setBuddy(edit);
      grid->addWidget(button, row + 1, 0);
      grid->addWidget(label, row, 0, 1, 2);
      grid->addWidget(edit, row + 1, 1);
      // Extra lines start hidden; their button or ShowFilledExtraFields reveals them.
      label->hide();
      edit->hide();
      // edit is captured by value after it has been assigned, so each button toggles its own
      // field.
      connect(button, &QToolButton::clicked, this, [this, edit] { ToggleExtraField(edit); });
    };
    // Main-row labels are not stored, so LabelOf returns null for the main fields.
    auto mainRow = [&](int row, const QString &name, const QString &labelText, QLineEdit *&edit) {
      auto *label = MakeLabel(labelText, group);
      edit = MakeEdit(QStringLiteral("ed") + name + suffix, group);
      edit->setToolTip(hint);
      label->setBuddy(edit);
      grid->addWidget(label, row, 0, 1, 2);
      grid->addWidget(edit, row + 1, 1);
    };
    extraRow(0, QStringLiteral("DopSchTop"), QStringLiteral("Додатковий рядок назви зверху (не стандарт)"),
             QStringLiteral("Додатковий рядок назви зверху"), btnTop, lblTop, edTop);
    mainRow(2, QStringLiteral("School1"), QStringLiteral("Перший рядок назви навчального закладу"), ed1);
    mainRow(4, QStringLiteral("School2"), QStringLiteral("Другий рядок назви навчального закладу"), ed2);
    extraRow(6, QStringLiteral("DopSchDown"), QStringLiteral("Додатковий рядок назви знизу (не стандарт)"),
             QStringLiteral("Додатковий рядок назви знизу"), btnDown, lblDown, edDown);
    column->addWidget(group);
  };
  makeGroup(QStringLiteral("9 клас (закінчив що?..)"), Group9Hint, QStringLiteral("_9"), btnDopSchTop_9, lblDopSchTop_9,
            edDopSchTop_9, edSchool1_9, edSchool2_9, btnDopSchDown_9, lblDopSchDown_9, edDopSchDown_9);
  makeGroup(QStringLiteral("11 клас (здобув у чому?..)"), Group11Hint, QStringLiteral("_11"), btnDopSchTop_11,
            lblDopSchTop_11, edDopSchTop_11, edSchool1_11, edSchool2_11, btnDopSchDown_11, lblDopSchDown_11,
            edDopSchDown_11);

  column->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(10, 0, 10, 0);
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Скасувати"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  outer->addLayout(buttons);
  // Both buttons run their action through RunGuarded with the parent window; Enter and Escape
  // reach the same handlers through keyPressEvent.
  connect(btnOK, &QPushButton::clicked, this, [this] { RunGuarded(parentWidget(), [this] { Accept(); }); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { RunGuarded(parentWidget(), [this] { Close(true); }); });
}

// Stores the document for the other methods and adds a second date handler. The issue date goes to
// the document immediately, and the graduation year is rewritten only when the year field parses
// and differs from the stored year, so an unchanged year causes no SetCommonData call.
void TSharedDataPanel::Bind(TClassDocument &document)
{
  FDocument = &document;
  connect(dtpDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
    FDocument->SetIssueDate(date);
    // The panel shows the new date's year as the year of graduation: so it is.
    TCommonData common = FDocument->CommonData();
    QString year;
    if (YearFieldToGraduationYear(edYear->text(), year) && year != common.GraduationYear) {
      common.GraduationYear = year;
      FDocument->SetCommonData(common);
    }
  });
}

// Fills the fields first, then reads them back into a copy of data, so the document receives the
// year the field actually shows. If the year field does not parse, the copy keeps data's own
// values.
void TSharedDataPanel::Load(const TCommonData &data, const QDate &issueDate)
{
  SetCommonData(data, issueDate);
  // The year the panel shows (the issue date's, when none was typed) is the
  // year in force.
  TCommonData shown = data;
  GetCommonData(shown);
  FDocument->SetCommonData(shown);
  FDocument->SetIssueDate(IssueDate());
}

bool TSharedDataPanel::SchoolNamesFilled() const
{
  // Plain emptiness is checked, so a line holding only spaces counts as filled, unlike the trimmed
  // check in Open.
  return !edSchool1_9->text().isEmpty() && !edSchool2_9->text().isEmpty() && !edSchool1_11->text().isEmpty() &&
         !edSchool2_11->text().isEmpty();
}

// Overlays the fields on a copy of the document's data and compares the two. A year field that
// does not parse also counts as a change, so CloseAsking asks about it.
bool TSharedDataPanel::HasTypedChanges() const
{
  TCommonData typed = FDocument->CommonData();
  return !GetCommonData(typed) || !(typed == FDocument->CommonData());
}

void TSharedDataPanel::Open()
{
  // The room is the parent's height below the panel's top, less an 8-pixel margin. Example: with a
  // 600-pixel parent and the panel at y 40, the room is 552, and FitHeight clamps it to 521.
  FitHeight(parentWidget()->height() - y() - 8);
  show();
  raise();
  // What the class still lacks is where typing starts: a school line of the
  // grade shown, then the year.
  const bool ninth = !FDocument || FDocument->Grade() == TGrade::Ninth;
  // Goes through the fields in order and stops at the first empty one; when all three hold text,
  // the focus stays where it was.
  for (QLineEdit *field : {ninth ? edSchool1_9 : edSchool1_11, ninth ? edSchool2_9 : edSchool2_11, edYear}) {
    if (field->text().trimmed().isEmpty()) {
      field->setFocus(Qt::OtherFocusReason);
      FScroll->ensureWidgetVisible(field);
      return;
    }
  }
}

bool TSharedDataPanel::Accept()
{
  TCommonData data = FDocument->CommonData();
  // The year is validated before anything is written, so on failure the document is untouched and
  // the panel stays open.
  if (!GetCommonData(data)) {
    Dialogs::error(parentWidget(), QStringLiteral("Неприпустимий формат року!"));
    return false;
  }
  FDocument->SetCommonData(data);
  emit accepted();
  // keep is true because the fields now match the document.
  Close(true);
  return true;
}

// With keep false, the fields are refilled from the document's data and the current issue date,
// discarding what was typed; with keep true they are left as they are.
void TSharedDataPanel::Close(bool keep)
{
  // What the panel shows next is what is in force.
  if (!keep)
    SetCommonData(FDocument->CommonData(), IssueDate());
  hide();
  emit closed();
}

bool TSharedDataPanel::CloseAsking()
{
  // Yes accepts, and a bad year then returns false with the panel still open. No falls through to
  // Close(false), which drops the typing. Any other answer leaves the panel open and returns
  // false.
  if (HasTypedChanges()) {
    switch (Dialogs::ask(
        parentWidget(), QStringLiteral("Спільні дані змінено, але не збережено. Зберегти зміни?"),
        {QStringLiteral("Зберегти"), QStringLiteral("Не зберігати"), QStringLiteral("Скасувати"), QMessageBox::Yes})) {
    case QMessageBox::Yes:
      return Accept();
    case QMessageBox::No:
      break;
    default:
      return false;
    }
  }
  Close(false);
  return true;
}

void TSharedDataPanel::FitHeight(int room)
{
  // Example: a room of 100 gives 160, and a room of 700 gives 521.
  resize(width(), std::clamp(room, MinHeight, FullHeight));
}

void TSharedDataPanel::keyPressEvent(QKeyEvent *event)
{
  // As in a dialog: Enter is OK, Escape is Cancel.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // click() emits clicked, so the key takes the same guarded path as the mouse.
    btnOK->click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    btnCancel->click();
    return;
  }
  QFrame::keyPressEvent(event);
}

QLabel *TSharedDataPanel::LabelOf(QLineEdit *field) const
{
  // Only the four extra labels are searched, matched by their buddy; any other field gives null.
  for (QLabel *label : {lblDopSchTop_9, lblDopSchDown_9, lblDopSchTop_11, lblDopSchDown_11})
    if (label->buddy() == field)
      return label;
  return nullptr;
}

void TSharedDataPanel::ToggleExtraField(QLineEdit *field)
{
  // isHidden reads the field's own flag rather than the effective visibility that isVisible
  // reports, so the toggle still works while the panel itself is hidden.
  const bool show = field->isHidden();
  field->setVisible(show);
  if (QLabel *label = LabelOf(field))
    label->setVisible(show);
  if (show)
    field->setFocus();
}

void TSharedDataPanel::ShowFilledExtraFields()
{
  // This loop only ever shows fields; an empty extra field keeps whatever visibility it already
  // had.
  for (QLineEdit *field : {edDopSchTop_9, edDopSchDown_9, edDopSchTop_11, edDopSchDown_11})
    if (!field->text().isEmpty()) {
      field->show();
      if (QLabel *label = LabelOf(field))
        label->show();
    }
}

QList<std::pair<QLineEdit *, QString TCommonData::*>> TSharedDataPanel::SchoolFields() const
{
  // This is the one list of field-to-member pairs that both SetCommonData and GetCommonData walk,
  // so filling and reading back stay symmetric.
  return {{edSchool1_9, &TCommonData::School1},         {edSchool2_9, &TCommonData::School2},
          {edDopSchTop_9, &TCommonData::DopSchTop},     {edDopSchDown_9, &TCommonData::DopSchDown},
          {edSchool1_11, &TCommonData::School1_11},     {edSchool2_11, &TCommonData::School2_11},
          {edDopSchTop_11, &TCommonData::DopSchTop_11}, {edDopSchDown_11, &TCommonData::DopSchDown_11}};
}

void TSharedDataPanel::SetCommonData(const TCommonData &data, const QDate &issueDate)
{
  {
    // The blocker keeps setDate from firing dtpDateChange and Bind's handler, so filling the
    // fields neither overwrites the year about to be set nor pushes the date to the document.
    // Signals resume at the end of the block.
    QSignalBlocker block(dtpDate);
    dtpDate->setDate(issueDate);
  }
  // The year text is built after the date is set, because it falls back on the date's year.
  edYear->setText(YearFieldText(data.GraduationYear, dtpDate->date()));
  for (const auto &[field, member] : SchoolFields())
    field->setText(data.*member);
}

bool TSharedDataPanel::GetCommonData(TCommonData &data) const
{
  QString god;
  // The year is parsed before anything is assigned, so data is unchanged when the year is invalid.
  if (!YearFieldToGraduationYear(edYear->text(), god))
    return false;
  data.GraduationYear = god;
  for (const auto &[field, member] : SchoolFields())
    data.*member = field->text();
  return true;
}

QDate TSharedDataPanel::IssueDate() const
{
  return dtpDate->date();
}

void TSharedDataPanel::dtpDateChange()
{
  // Replaces whatever was typed in the year field with the four-digit year of the current date.
  edYear->setText(dtpDate->date().toString(QStringLiteral("yyyy")));
}

bool TSharedDataPanel::eventFilter(QObject *watched, QEvent *event)
{
  // The year field takes only digits and Backspace; every other typed
  // character (the control characters of Ctrl+C/V/X included) is dropped.
  if (watched == edYear && event->type() == QEvent::KeyPress) {
    // Backspace passes through. A key with text is dropped by returning true unless every
    // character is a digit. Keys with no text, such as the arrows or Delete, fall through to the
    // base filter.
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace)
      return false;
    if (!text.isEmpty()) {
      const bool digits =
          std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
      return !digits;
    }
  }
  return QFrame::eventFilter(watched, event);
}
