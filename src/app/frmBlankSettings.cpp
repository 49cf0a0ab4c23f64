/*
 * Builds the layout dialog in code: a notice, the page-size pair, two outer tabs each holding an
 * inner 9/11 grade tab, and a row of buttons. Every field is made through AddField, which
 * registers it in FFields under its object name and wires it both ways to the layout. Typing
 * writes the field's text into the layout at once through textChanged, and FieldsFromLayout, also
 * run by showEvent, copies the layout's texts back. eventFilter checks each key press against the
 * Y or X character set, chosen by TLayout::IsYField. Apply writes the layout to its current file
 * or asks for one, then posts a TAppliedEvent to the applied target or else to the parent.
 */
#include "frmBlankSettings.h"

#include "layout/uLayout.h"
#include "uAppGuard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString BaseCaption = QStringLiteral("Налаштування макету бланка Додатку");
const QString Notice =
    QStringLiteral("Всі відстані вимірюються в мм\r\nвід лівого та верхнього країв паперу до ліній.");
const QString LayoutFilter = QStringLiteral("Файли макетів бланків (*.blf)|*.blf");
const QString LayoutExt = QStringLiteral("blf");

// Fixed width, in pixels, of every field AddField makes, whatever its group.
constexpr int FieldWidth = 46;
/// Room the skin keeps left and right of a group's caption.
constexpr int CaptionIndent = 24;

/// A group box wide enough for its whole caption: the skin sets the caption
/// in from the frame's edge, which QGroupBox's own size hint leaves out.
class TCaptionGroup : public QGroupBox
{
public:
  using QGroupBox::QGroupBox;

  // Takes the larger of the base hint's width and the caption's advance plus the indent. For
  // example, a caption 200 pixels wide gives a width of at least 224, even where the fields inside
  // need only 150.
  QSize minimumSizeHint() const override
  {
    QSize size = QGroupBox::minimumSizeHint();
    size.setWidth(std::max(size.width(), fontMetrics().horizontalAdvance(title()) + CaptionIndent));
    return size;
  }
};

// A fresh column with 4-pixel spacing and no parent; the caller adds it to a page's row of
// columns.
QVBoxLayout *Column()
{
  auto *column = new QVBoxLayout;
  column->setSpacing(4);
  return column;
}

/// A page of a tab control with its groups in columns.
QHBoxLayout *PageColumns(QWidget *page)
{
  // Built on the page, so it becomes the page's own layout; the page's groups sit in it side by
  // side.
  auto *columns = new QHBoxLayout(page);
  columns->setContentsMargins(6, 4, 6, 6);
  columns->setSpacing(8);
  return columns;
}

/// Keys that type no character of their own but do their usual work.
bool IsEditingKey(int key)
{
  // Backspace, Return, Tab and Escape carry a control character as their text, so KeyTypesOnly
  // must let them pass before it checks characters.
  switch (key) {
  case Qt::Key_Backspace:
  case Qt::Key_Delete:
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return true;
  default:
    return false;
  }
}

/// True when the key types nothing, or only characters of `allowed`;
/// Backspace always passes.
bool KeyTypesOnly(const QKeyEvent &key, const QString &allowed)
{
  if (key.key() == Qt::Key_Backspace)
    return true;
  // Copy, paste and cut type control characters: dropped like any other,
  // also where the platform reports no text for them.
  if ((key.modifiers() & Qt::ControlModifier) &&
      (key.key() == Qt::Key_C || key.key() == Qt::Key_V || key.key() == Qt::Key_X))
    return false;
  // Keys with no text, such as arrows, Home or a bare Shift, pass, and so do editing keys whose
  // text is a control character.
  const QString text = key.text();
  if (text.isEmpty() || IsEditingKey(key.key()))
    return true;
  // Every character typed must be in allowed. With the Y set "0123456789,.", the text "3,5" passes
  // and "3a" is refused. Text of several characters, as an input method may send, passes only if
  // each character is allowed.
  return std::all_of(text.begin(), text.end(), [&allowed](QChar c) { return allowed.contains(c); });
}

} // namespace

// Builds the whole dialog at once. FLayout is held by reference, so the layout must outlive the
// dialog, because every field reads and writes it.
TBlankSettingsF::TBlankSettingsF(TLayout &layout, QWidget *parent) : QDialog(parent), FLayout(layout)
{
  setObjectName(QStringLiteral("BlankSettingsF"));
  setWindowTitle(BaseCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  // Both file dialogs share the filter and extension. Saving asks before overwriting, and opening
  // does not require the chosen file to exist.
  SaveDlg.Filter = LayoutFilter;
  SaveDlg.DefaultExt = LayoutExt;
  SaveDlg.ConfirmOverwrite = true;
  OpenDlg.Filter = LayoutFilter;
  OpenDlg.DefaultExt = LayoutExt;
  OpenDlg.MustExist = false;

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(8, 6, 8, 8);
  column->setSpacing(4);

  lblNotice = new QLabel(DisplayText(Notice), this);
  lblNotice->setObjectName(QStringLiteral("lblNotice"));
  lblNotice->setAlignment(Qt::AlignCenter);
  QFont bold = lblNotice->font();
  bold.setBold(true);
  lblNotice->setFont(bold);
  column->addWidget(lblNotice);

  // Columns 0 and 6 stretch, so the two label-field pairs stay centred. Height takes columns 1–2
  // and width takes 4–5, with a 24-pixel gap in column 3 between them.
  auto *pageSize = new QGridLayout;
  pageSize->setHorizontalSpacing(6);
  pageSize->setColumnStretch(0, 1);
  pageSize->setColumnMinimumWidth(3, 24);
  pageSize->setColumnStretch(6, 1);
  edPageHeight = AddField(pageSize, 0, 1, QStringLiteral("edPageHeight"), QStringLiteral("Висота бланку:"));
  edPageWidth = AddField(pageSize, 0, 4, QStringLiteral("edPageWidth"), QStringLiteral("Ширина бланку:"));
  column->addLayout(pageSize);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->addTab(BuildSpreadPage(), QStringLiteral("Розворот з оцінками"));
  PageControl1->addTab(BuildBackPage(), QStringLiteral("Задня частина"));
  PageControl1->setCurrentIndex(0);
  // Stretch 1: the tab control takes the dialog's spare height.
  column->addWidget(PageControl1, 1);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  auto makeButton = [this, buttons](const QString &name, const QString &caption) {
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setMinimumWidth(90);
    buttons->addWidget(button);
    return button;
  };
  btnOpen = makeButton(QStringLiteral("btnOpen"), QStringLiteral("Відкрити..."));
  btnSave = makeButton(QStringLiteral("btnSave"), QStringLiteral("Зберегти як..."));
  // Buttons are added in call order, so this stretch pushes OK, Cancel and Apply to the right,
  // away from Open and Save.
  buttons->addStretch(1);
  btnOK = makeButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
  btnCancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("Скасувати"));
  btnApply = makeButton(QStringLiteral("btnApply"), QStringLiteral("Застосувати"));
  btnOK->setDefault(true);
  column->addLayout(buttons);

  connect(btnOpen, &QPushButton::clicked, this, &TBlankSettingsF::btnOpenClick);
  connect(btnSave, &QPushButton::clicked, this, &TBlankSettingsF::btnSaveClick);
  connect(btnOK, &QPushButton::clicked, this, &TBlankSettingsF::btnOKClick);
  // Cancel only rejects: it writes no file and posts no WM_LAYOUT_APPLIED.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // A lambda is needed because clicked's bool cannot bind to btnApplyClick's bool* parameter;
  // saved stays null here.
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });

  resize(681, 548);
}

// Puts a label and a field in neighbouring grid cells, the label at column and the field at column
// + 1. The field starts with the layout's text for name.
QLineEdit *TBlankSettingsF::AddField(QGridLayout *grid, int row, int column, const QString &name, const QString &label)
{
  // The page-size grid has no widget yet when its fields are made, since it is added to the
  // dialog's column only afterwards, so those fields are owned by the dialog.
  QWidget *owner = grid->parentWidget() ? grid->parentWidget() : this;
  auto *edit = new QLineEdit(FLayout.FieldText(name), owner);
  edit->setObjectName(name);
  edit->setFixedWidth(FieldWidth);
  // Y fields are bold, so they stand apart from the X fields, which accept only digits.
  if (TLayout::IsYField(name)) {
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
  }
  edit->installEventFilter(this);
  // The name is captured by value, so each field writes its own entry in the layout.
  connect(edit, &QLineEdit::textChanged, this, [this, name](const QString &text) { FLayout.SetFieldText(name, text); });

  auto *caption = new QLabel(label, owner);
  // The label's name swaps the two-letter prefix for "lbl": edSeriaY gives lblSeriaY.
  caption->setObjectName(QStringLiteral("lbl") + name.mid(2));
  caption->setBuddy(edit);
  grid->addWidget(caption, row, column);
  grid->addWidget(edit, row, column + 1);
  // Registration is what lets eventFilter filter the field and FieldsFromLayout refresh it. A
  // second field with the same name would replace the first here.
  FFields.insert(name, edit);
  return edit;
}

// Hands back, through grid, the group's own grid layout for the caller to fill. Column 0
// stretches, so in a vertical group the labels take the spare width and the fields line up on the
// right.
QGroupBox *TBlankSettingsF::AddGroup(QWidget *parent, const QString &name, const QString &caption, QGridLayout *&grid)
{
  auto *group = new TCaptionGroup(caption, parent);
  group->setObjectName(name);
  grid = new QGridLayout(group);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(0, 1);
  return group;
}

// Down a column (across false), pair i takes row i, with its label in column 0 and its field in
// column 1. Across, every pair shares row 0, with pair i in columns 2i and 2i+1.
QGroupBox *TBlankSettingsF::FieldGroup(QWidget *parent, const QString &name, const QString &caption,
                                       std::initializer_list<std::pair<const char *, const char *>> fields, bool across)
{
  QGridLayout *grid = nullptr;
  QGroupBox *group = AddGroup(parent, name, caption, grid);
  int place = 0;
  // Field names are plain ASCII read as Latin-1, while labels are decoded as UTF-8 because they
  // hold Cyrillic text.
  for (const auto &[field, label] : fields) {
    if (across)
      AddField(grid, 0, 2 * place, QLatin1String(field), QString::fromUtf8(label));
    else
      AddField(grid, place, 0, QLatin1String(field), QString::fromUtf8(label));
    ++place;
  }
  // For two pairs across, the fields fill columns 0–3, and column 4 takes the stretch in place of
  // column 0, keeping the pairs packed at the left.
  if (across) {
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(2 * place, 1);
  }
  return group;
}

// Made without a parent; addTab on PageControl1 gives the page its parent. The left column holds
// three groups and the inner grade tabs, and the right column holds the subject lines. Both
// columns stretch equally.
QWidget *TBlankSettingsF::BuildSpreadPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));
  QHBoxLayout *columns = PageColumns(page);

  QVBoxLayout *left = Column();
  left->addWidget(
      FieldGroup(page, QStringLiteral("gbSeria"), QStringLiteral("Лінії серії та номера атестату"),
                 {{"edSeriaY", "Зверху (обидві)"}, {"edSeriaX", "Серія зліва"}, {"edNumberX", "Номер зліва"}}, false));
  left->addWidget(
      FieldGroup(page, QStringLiteral("gbFio"), QStringLiteral("Лінії ПІБ"),
                 {{"edFio1X", "Зліва (обидві)"}, {"edFio1Y", "Зверху (перша)"}, {"edFio2Y", "Зверху (друга)"}}, false));
  left->addWidget(FieldGroup(page, QStringLiteral("gbSchool"), QStringLiteral("Лінії назви навчального закладу"),
                             {{"edSchool1Y", "Зверху (перша)"}, {"edSchool2Y", "Зверху (друга)"}}, false));
  PageControl2 = new QTabWidget(page);
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  {
    // Each grade sheet gets groups laid side by side, with a stretch at the bottom that keeps them
    // at the top.
    auto [sheet, stack] = GradeSheet(QStringLiteral("TabSheet3"));
    stack->addWidget(FieldGroup(sheet, QStringLiteral("gbLeftGender9"), QStringLiteral("Лінія \"закінчи __\""),
                                {{"edLeftGenderX_9", "Зліва"}, {"edLeftGenderY_9", "Зверху"}}, true));
    stack->addWidget(FieldGroup(sheet, QStringLiteral("gbGod9"), QStringLiteral("Лінія \"у 20 ___ році\""),
                                {{"edGodX_9", "Зліва"}, {"edGodY_9", "Зверху"}}, true));
    stack->addStretch(1);
    PageControl2->addTab(sheet, QStringLiteral("9 клас"));
  }
  {
    auto [sheet, stack] = GradeSheet(QStringLiteral("TabSheet4"));
    stack->addWidget(FieldGroup(sheet, QStringLiteral("gbLeftGender11"), QStringLiteral("Лінія \"здобу __\""),
                                {{"edLeftGenderX_11", "Зліва"}, {"edLeftGenderY_11", "Зверху"}}, true));
    stack->addWidget(FieldGroup(sheet, QStringLiteral("gbGod11"), QStringLiteral("Лінія \"в 20 ___ році\""),
                                {{"edGodX_11", "Зліва"}, {"edGodY_11", "Зверху"}}, true));
    stack->addStretch(1);
    PageControl2->addTab(sheet, QStringLiteral("11 клас"));
  }
  PageControl2->setCurrentIndex(0);
  left->addWidget(PageControl2);
  left->addStretch(1);
  columns->addLayout(left, 1);

  QVBoxLayout *right = Column();
  right->addWidget(FieldGroup(page, QStringLiteral("gbRightGender"),
                              QStringLiteral("Лінія \"Пройш ____ державну ...\""),
                              {{"edRightGenderX", "Зліва"}, {"edRightGenderY", "Зверху"}}, false));
  right->addWidget(FieldGroup(page, QStringLiteral("gbLeftSubj"), QStringLiteral("Лінії предметів лівої сторінки"),
                              {{"edLeftFirstSubjY", "Зверху перша лінія"},
                               {"edLeftFirstSubjX", "Зліва предмети"},
                               {"edLeftFirstMarkX", "Зліва оцінки"},
                               {"edLeftLastY", "Зверху остання лінія"}},
                              false));
  right->addWidget(FieldGroup(page, QStringLiteral("gbRightSubj"), QStringLiteral("Лінії предметів правої сторінки"),
                              {{"edRightFirstSubjY", "Зверху перша лінія"},
                               {"edRightFirstSubjX", "Зліва предмети"},
                               {"edRightFirstMarkX", "Зліва оцінки"},
                               {"edRightLastY", "Зверху остання лінія"},
                               {"edDpaFirstY", "Зверху перша лінія предметів ДПА"}},
                              false));
  right->addStretch(1);
  columns->addLayout(right, 1);
  return page;
}

// The left column is added without a stretch factor, so the inner grade tab control on the right,
// with stretch 1, takes the page's spare width.
QWidget *TBlankSettingsF::BuildBackPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet2"));
  QHBoxLayout *columns = PageColumns(page);

  QVBoxLayout *left = Column();
  left->addWidget(FieldGroup(page, QStringLiteral("gbBackTopGender"),
                             QStringLiteral("Лінія \"...успішно засвої ___\" "),
                             {{"edBackTopGenderX", "Зліва"}, {"edBackTopGenderY", "Зверху"}}, false));
  left->addWidget(FieldGroup(
      page, QStringLiteral("gbFacult"), QStringLiteral("Лінії факультативів"),
      {{"edFacultX", "Зліва (всі)"}, {"edFacultFirstY", "Зверху (перша)"}, {"edFacultLastY", "Зверху (остання)"}},
      false));
  {
    QGridLayout *grid = nullptr;
    // The date group holds edDateY on row 0, with a nested group for the three X fields below it
    // spanning both grid columns.
    QGroupBox *date = AddGroup(page, QStringLiteral("gbDate"), QStringLiteral("Лінії дати видачі"), grid);
    AddField(grid, 0, 0, QStringLiteral("edDateY"), QStringLiteral("Зверху (всі)"));
    grid->addWidget(FieldGroup(date, QStringLiteral("gbDateX"), QStringLiteral("Зліва лінії "),
                               {{"edDayX", "числа"}, {"edMonthX", "місяця"}, {"edYearX", "року"}}, false),
                    1, 0, 1, 2);
    left->addWidget(date);
  }
  left->addStretch(1);
  columns->addLayout(left);

  PageControl3 = new QTabWidget(page);
  PageControl3->setObjectName(QStringLiteral("PageControl3"));
  {
    auto [sheet, stack] = GradeSheet(QStringLiteral("TabSheet5"));
    QGridLayout *grid = nullptr;
    // Built by hand rather than by FieldGroup. Row 0 holds X in columns 0–1 and Y in columns 2–3.
    // Row 1 holds a label over columns 0–1 and edGet2Y in columns 2–3, so the two Y fields line
    // up; column 4 takes the stretch.
    QGroupBox *get = AddGroup(sheet, QStringLiteral("gbGet1"), QStringLiteral("Лінія \"...одержа ___\" "), grid);
    AddField(grid, 0, 0, QStringLiteral("edGet1X"), QStringLiteral("Зліва"));
    AddField(grid, 0, 2, QStringLiteral("edGet1Y"), QStringLiteral("Зверху"));
    auto *below = new QLabel(QStringLiteral("Лінія трохи нижче:"), get);
    below->setObjectName(QStringLiteral("lblGet2Line"));
    grid->addWidget(below, 1, 0, 1, 2);
    AddField(grid, 1, 2, QStringLiteral("edGet2Y"), QStringLiteral("Зверху"));
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(4, 1);
    stack->addWidget(get);
    stack->addWidget(
        FieldGroup(sheet, QStringLiteral("gbAward9"), QStringLiteral("Лінії \"_____ нагороджен __\" "),
                   {{"edAwardY", "Зверху (обидві)"}, {"edBack9LowerGenderX", "Зліва Коротка (права) лінія"}}, false));
    stack->addWidget(FieldGroup(sheet, QStringLiteral("gbDirector9"), QStringLiteral("Лінія \"Директор\" "),
                                {{"edDirector9X", "Зліва"}, {"edDirector9Y", "Зверху"}}, true));
    stack->addWidget(FieldGroup(sheet, QStringLiteral("gbRegNum9"), QStringLiteral("Лінія \"Реєстраційний номер\" "),
                                {{"edRegNum9X", "Зліва"}, {"edRegNum9Y", "Зверху"}}, true));
    stack->addStretch(1);
    PageControl3->addTab(sheet, QStringLiteral("9 клас"));
  }
  {
    auto [sheet, stack] = GradeSheet(QStringLiteral("TabSheet6"));
    // Each entry gives a group named gb plus the item, with fields ed + item + X and ed + item +
    // Y. For example, "Za" gives gbZa with edZaX and edZaY.
    const std::pair<const char *, QString> groups[] = {
        {"Za", QStringLiteral("Лінія \"За ______ досягнення у\" ")},
        {"MedalluGender", QStringLiteral("Лінія \"нагороджен __ (медаллю)\" ")},
        {"Medallu", QStringLiteral("Лінія \"______ медаллю\" ")},
        {"Award11", QStringLiteral("Лінія \"вивченні ______ \" ")},
        {"Back11LowerGender", QStringLiteral("Лінія \"...нагороджен __ (Похв. грамотою)\" ")},
        {"Director11", QStringLiteral("Лінія \"Директор\" ")},
        {"RegNum11", QStringLiteral("Лінія \"Реєстраційний номер\" ")}};
    for (const auto &[item, caption] : groups) {
      // The pairs passed to FieldGroup hold pointers into x and y. Both live until the end of the
      // loop body, which outlasts the call.
      const QByteArray x = QByteArray("ed") + item + "X";
      const QByteArray y = QByteArray("ed") + item + "Y";
      stack->addWidget(FieldGroup(sheet, QStringLiteral("gb") + QLatin1String(item), caption,
                                  {{x.constData(), "Зліва"}, {y.constData(), "Зверху"}}, true));
    }
    stack->addStretch(1);
    PageControl3->addTab(sheet, QStringLiteral("11 клас"));
  }
  PageControl3->setCurrentIndex(0);
  columns->addWidget(PageControl3, 1);
  return page;
}

// The sheet has no parent and its stack is already installed on it; addTab later gives the sheet
// its parent.
std::pair<QWidget *, QVBoxLayout *> TBlankSettingsF::GradeSheet(const QString &name)
{
  auto *sheet = new QWidget;
  sheet->setObjectName(name);
  auto *stack = new QVBoxLayout(sheet);
  stack->setContentsMargins(6, 4, 6, 4);
  stack->setSpacing(2);
  return {sheet, stack};
}

// Only fields whose text differs from the layout are set, so an unchanged field keeps its cursor
// and selection.
void TBlankSettingsF::FieldsFromLayout()
{
  for (auto it = FFields.cbegin(); it != FFields.cend(); ++it) {
    const QString text = FLayout.FieldText(it.key());
    if (it.value()->text() != text)
      it.value()->setText(text);
  }
}

// An empty name shows the default layout's name; the name "class9" gives the base caption followed
// by: "class9".
void TBlankSettingsF::SetLayoutCaption(const QString &displayName)
{
  const QString name = displayName.isEmpty() ? DefaultLayoutName() : displayName;
  setWindowTitle(QStringLiteral("%1: \"%2\"").arg(BaseCaption, name));
}

// Only the part before the last dot is kept: /a/b/blank.v2.blf gives blank.v2.
QString TBlankSettingsF::LayoutDisplayName(const QString &path)
{
  return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

QString TBlankSettingsF::DefaultLayoutName()
{
  return QStringLiteral("За замовчуванням");
}

// The chosen file becomes the layout's file only after SaveLayoutFile returns. A cancelled dialog
// writes nothing and leaves the current file as it was.
bool TBlankSettingsF::SaveAs()
{
  if (!Dialogs::executeSave(this, SaveDlg))
    return false;
  const QString path = SaveDlg.FileName;
  FLayout.SaveLayoutFile(path);
  FLayout.SetLayoutFileName(path);
  return true;
}

// written is set as the lambda's last step, so it stays false when a step inside fails and
// RunGuarded ends the lambda early. With no current file and the save dialog cancelled, written is
// true and toFile false. Apply then returns true and posts an event with Saved false, and *saved
// gets false.
bool TBlankSettingsF::Apply(bool *saved)
{
  bool written = false;
  bool toFile = false;
  RunGuarded(this, [this, &written, &toFile] {
    const QString current = FLayout.LayoutFileName();
    if (!current.isEmpty()) {
      FLayout.SaveLayoutFile(current);
      toFile = true;
    } else {
      toFile = SaveAs();
    }
    written = true;
  });
  if (saved)
    *saved = written && toFile;
  if (!written)
    return false;
  // Posted, not sent: the main window refreshes once this handler is done,
  // through the modal loop when the dialog is shown.
  QObject *target = FAppliedTarget ? FAppliedTarget.data() : parent();
  if (target)
    QCoreApplication::postEvent(target, new TAppliedEvent(toFile));
  return true;
}

bool TBlankSettingsF::btnApplyClick(bool *saved)
{
  return Apply(saved);
}

void TBlankSettingsF::btnOKClick()
{
  // After a failed write the dialog stays open, so nothing typed is lost.
  if (Apply())
    accept();
}

// Unlike Apply, saving to a chosen file posts no WM_LAYOUT_APPLIED.
void TBlankSettingsF::btnSaveClick()
{
  RunGuarded(this, [this] { SaveAs(); });
}

void TBlankSettingsF::btnOpenClick()
{
  RunGuarded(this, [this] {
    if (!Dialogs::executeOpen(this, OpenDlg))
      return;
    OpenLayoutFile(OpenDlg.FileName);
  });
}

// The file name is set only after the load returns, and the fields are refreshed last, so they
// show the texts just loaded.
void TBlankSettingsF::OpenLayoutFile(const QString &path)
{
  FLayout.LoadLayoutFile(path);
  FLayout.SetLayoutFileName(path);
  FieldsFromLayout();
}

bool TBlankSettingsF::edLeftFirstSubjXKeyPress(const QKeyEvent &key)
{
  return KeyTypesOnly(key, QStringLiteral("0123456789"));
}

bool TBlankSettingsF::edSeriaYKeyPress(const QKeyEvent &key)
{
  return KeyTypesOnly(key, QStringLiteral("0123456789,."));
}

// Only key presses on fields registered under their own object name are checked. Returning true
// swallows a refused key, so the field never sees it.
bool TBlankSettingsF::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // A line edit that merely shares a registered name, without being the registered field, is not
    // filtered.
    if (edit && FFields.value(edit->objectName()) == edit) {
      const auto &key = *static_cast<QKeyEvent *>(event);
      // The Y set adds comma and point, so "12,5" can be typed in a Y field, while X and page-size
      // fields take whole numbers only.
      const bool passes = TLayout::IsYField(edit->objectName()) ? edSeriaYKeyPress(key) : edLeftFirstSubjXKeyPress(key);
      if (!passes)
        return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TBlankSettingsF::showEvent(QShowEvent *event)
{
  // The fields always show the layout's texts, whatever changed them last.
  FieldsFromLayout();
  QDialog::showEvent(event);
}
