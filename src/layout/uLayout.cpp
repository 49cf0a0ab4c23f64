/*
 * Holds the blank's layout as 37 lines built from one fixed table, together with the dialog's
 * field texts, and moves values between those fields, the lines and INI files. The table Items
 * drives everything: the constructor makes one line per row and links it to an earlier master, and
 * FieldDefs derives field names and default texts from the same rows. DialogToLayout parses the
 * fields, limits the positions and copies linked coordinates and table lengths. LayoutToDialog
 * writes only the independent values back. LoadLayout reads a file into the lines and then
 * round-trips through the fields so the limits apply, and WriteLayout normalises from the fields
 * before writing.
 */
#include "uLayout.h"

#include "store/uIniFile.h"
#include "store/uMmUnits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using enum TLayoutItem;

// Master value of a row whose coordinates are all its own; the recursive default helpers stop only
// at a row whose field is non-null, so such a row must name both fields.
constexpr int NoMaster = -1;

/// One row of the item table. A null field name means that coordinate is
/// taken from the master.
struct TItemDef
{
  const char *Name;
  TLineKind Kind;
  // Index of an earlier row; the constructor and DialogToLayout read the master's line or length
  // before this row's, so it must be smaller than the row's own index.
  int Master;
  // 0 puts the line into FFront, 1 into FBack.
  quint8 Side;
  quint8 Grades;
  // Null means X is copied from the master, and the row has no X dialog field.
  const char *XField;
  int DefaultX;
  const char *YField;
  double DefaultY;
  int L; ///< 0: the master's length
};

// Turns an item into its table index, so a row can name its master by enum.
constexpr int M(TLayoutItem item)
{
  return int(item);
}

// Row i describes item i: Line(item) and every loop index FLines by the enum value.
const TItemDef Items[LayoutItemCount] = {
    {"SeriaLine", TLineKind::Plain, NoMaster, 0, 3, "edSeriaX", 30, "edSeriaY", 22, 10},
    {"NumberLine", TLineKind::LinkedY, M(SeriaLine), 0, 3, "edNumberX", 45, nullptr, 0, 32},
    {"Fio1Line", TLineKind::Plain, NoMaster, 0, 3, "edFio1X", 5, "edFio1Y", 31, 98},
    {"Fio2Line", TLineKind::LinkedX, M(Fio1Line), 0, 3, nullptr, 0, "edFio2Y", 38, 0},
    {"LeftGenderLine9", TLineKind::Plain, NoMaster, 0, 1, "edLeftGenderX_9", 18, "edLeftGenderY_9", 44, 4},
    {"GodLine9", TLineKind::Plain, NoMaster, 0, 1, "edGodX_9", 31, "edGodY_9", 44, 7},
    {"LeftGenderLine11", TLineKind::Plain, NoMaster, 0, 2, "edLeftGenderX_11", 15, "edLeftGenderY_11", 44, 4},
    {"GodLine11", TLineKind::Plain, NoMaster, 0, 2, "edGodX_11", 12, "edGodY_11", 50, 7},
    {"RightGenderLine", TLineKind::Plain, NoMaster, 0, 3, "edRightGenderX", 120, "edRightGenderY", 86, 6},
    {"School1Line", TLineKind::LinkedX, M(Fio1Line), 0, 3, nullptr, 0, "edSchool1Y", 55, 0},
    {"School2Line", TLineKind::LinkedX, M(Fio1Line), 0, 3, nullptr, 0, "edSchool2Y", 61, 0},
    {"LeftFirstSubjLine", TLineKind::Plain, NoMaster, 0, 3, "edLeftFirstSubjX", 5, "edLeftFirstSubjY", 78, 63},
    {"LeftFirstMarkLine", TLineKind::LinkedY, M(LeftFirstSubjLine), 0, 3, "edLeftFirstMarkX", 73, nullptr, 0, 30},
    {"RightFirstSubjLine", TLineKind::Plain, NoMaster, 0, 3, "edRightFirstSubjX", 107, "edRightFirstSubjY", 17, 63},
    {"RightFirstMarkLine", TLineKind::LinkedY, M(RightFirstSubjLine), 0, 3, "edRightFirstMarkX", 175, nullptr, 0, 30},
    {"LeftLastLine", TLineKind::LinkedX, M(LeftFirstSubjLine), 0, 3, nullptr, 0, "edLeftLastY", 138, 63},
    {"RightLastLine", TLineKind::LinkedX, M(RightFirstSubjLine), 0, 3, nullptr, 0, "edRightLastY", 77, 63},
    {"DpaFirstLine", TLineKind::LinkedX, M(RightFirstSubjLine), 0, 3, nullptr, 0, "edDpaFirstY", 110, 63},
    {"BackTopGenderLine", TLineKind::Plain, NoMaster, 1, 3, "edBackTopGenderX", 38, "edBackTopGenderY", 18, 9},
    {"FacultFirstLine", TLineKind::Plain, NoMaster, 1, 3, "edFacultX", 14, "edFacultFirstY", 29, 75},
    {"Get1Line", TLineKind::Plain, NoMaster, 1, 1, "edGet1X", 78, "edGet1Y", 59, 6},
    {"Get2Line", TLineKind::LinkedX, M(FacultFirstLine), 1, 1, nullptr, 0, "edGet2Y", 64, 75},
    {"AwardLine", TLineKind::LinkedX, M(FacultFirstLine), 1, 1, nullptr, 0, "edAwardY", 77, 49},
    {"Back9LowerGenderLine", TLineKind::LinkedY, M(AwardLine), 1, 1, "edBack9LowerGenderX", 84, nullptr, 0, 6},
    {"Director9Line", TLineKind::Plain, NoMaster, 1, 1, "edDirector9X", 38, "edDirector9Y", 99, 30},
    {"RegNum9Line", TLineKind::Plain, NoMaster, 1, 1, "edRegNum9X", 56, "edRegNum9Y", 131, 28},
    {"ZaLine", TLineKind::Plain, NoMaster, 1, 2, "edZaX", 19, "edZaY", 58, 49},
    // Linked to FacultFirstLine, yet its X is its own.
    {"MedalluLine", TLineKind::LinkedX, M(FacultFirstLine), 1, 2, "edMedalluX", 14, "edMedalluY", 70, 44},
    {"MedalluGenderLine", TLineKind::Plain, NoMaster, 1, 2, "edMedalluGenderX", 47, "edMedalluGenderY", 64, 6},
    {"Award11Line", TLineKind::Plain, NoMaster, 1, 2, "edAward11X", 28, "edAward11Y", 83, 60},
    {"Back11LowerGenderLine", TLineKind::Plain, NoMaster, 1, 2, "edBack11LowerGenderX", 32, "edBack11LowerGenderY", 89,
     5},
    {"Director11Line", TLineKind::Plain, NoMaster, 1, 2, "edDirector11X", 37, "edDirector11Y", 103, 30},
    {"RegNum11Line", TLineKind::Plain, NoMaster, 1, 2, "edRegNum11X", 54, "edRegNum11Y", 131, 28},
    {"DayLine", TLineKind::Plain, NoMaster, 1, 3, "edDayX", 17, "edDateY", 118, 10},
    {"MonthLine", TLineKind::LinkedY, M(DayLine), 1, 3, "edMonthX", 30, nullptr, 0, 28},
    {"YearLine", TLineKind::LinkedY, M(DayLine), 1, 3, "edYearX", 63, nullptr, 0, 7},
    {"FacultLastYLine", TLineKind::LinkedX, M(FacultFirstLine), 1, 3, nullptr, 0, "edFacultLastY", 50, 75},
};

const QString PageWidthField = QStringLiteral("edPageWidth");
const QString PageHeightField = QStringLiteral("edPageHeight");
// Section holding the page size and the Y of the lines whose own sections LoadLayout skips.
const QString NonLinesData = QStringLiteral("NonLinesData");
constexpr int DefaultPageWidth = 210;
constexpr int DefaultPageHeight = 148;
/// Beyond this (millimetres either way) a position is taken for damage.
constexpr double AbsurdPositionMm = 10000;

/// Defaults of derived coordinates are the master's.
int DefaultX(int item)
{
  // Follows the master chain to the first row with an X field, e.g. Fio2Line has none and takes
  // Fio1Line's 5; MedalluLine has its own field and keeps 14.
  return Items[item].XField ? Items[item].DefaultX : DefaultX(Items[item].Master);
}

double DefaultY(int item)
{
  return Items[item].YField ? Items[item].DefaultY : DefaultY(Items[item].Master);
}

int FixedL(int item)
{
  // E.g. Fio2Line and School1Line have L 0 and take Fio1Line's 98.
  return Items[item].L != 0 ? Items[item].L : FixedL(Items[item].Master);
}

QString Text(const char *latin)
{
  return QString::fromLatin1(latin);
}

/// A whole number as the X fields, the page size and the file's X and L
/// hold it; `fallback` for anything else.
int ReadWhole(const QString &text, int fallback)
{
  // Base 10, whole numbers only: "12.5" or "" fail and give the fallback.
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : fallback;
}

/// A real number written with a point or a comma, whatever the locale.
double ReadReal(const QString &text, double fallback)
{
  // Trimmed first, so surrounding spaces do not make a number unreadable.
  return StrToFloatAnySep(text.trimmed(), fallback);
}

double ReadRealKey(const TIniFile &ini, const QString &section, const QString &key, double fallback)
{
  return ReadReal(ini.ReadString(section, key, QString()), fallback);
}

struct TFieldDef
{
  QString Name;
  bool IsY;
  QString DefaultText;
};

// Built once, per row X then Y, page width and height last; FieldNames keeps this order.
const QList<TFieldDef> &FieldDefs()
{
  static const QList<TFieldDef> defs = [] {
    QList<TFieldDef> list;
    for (const TItemDef &item : Items) {
      if (item.XField)
        list.append({Text(item.XField), false, QString::number(item.DefaultX)});
      if (item.YField) // every default is whole millimetres, the same text in any locale
        list.append({Text(item.YField), true, QString::number(int(item.DefaultY))});
    }
    list.append({PageWidthField, false, QString::number(DefaultPageWidth)});
    list.append({PageHeightField, false, QString::number(DefaultPageHeight)});
    return list;
  }();
  return defs;
}

// Linear search; the returned pointer points into the static list and stays valid.
const TFieldDef *FindField(const QString &name)
{
  for (const TFieldDef &def : FieldDefs())
    if (def.Name == name)
      return &def;
  return nullptr;
}

} // namespace

TLayout::TLayout()
{
  FLines.reserve(LayoutItemCount);
  for (const TItemDef &def : Items) {
    // The master is an earlier row, already in FLines; its pointer stays valid as the vector grows
    // because each line lives on the heap.
    const TLayoutLine *master = def.Master == NoMaster ? nullptr : FLines[size_t(def.Master)].get();
    FLines.push_back(std::make_unique<TLayoutLine>(Text(def.Name), def.Kind, def.Side, def.Grades, master));
    TLayoutLine *line = FLines.back().get();
    FAll.append(line);
    (def.Side == 0 ? FFront : FBack).append(line);
  }
  // Fields start at their defaults while the lines keep the constructor's values until
  // DialogToLayout.
  for (const TFieldDef &field : FieldDefs())
    FFields.insert(field.Name, field.DefaultText);
}

TLayout::~TLayout() = default;

TLayoutLine *TLayout::LineByName(const QString &name) const
{
  // First line with that name; a linear search over all 37.
  for (TLayoutLine *line : FAll)
    if (line->Name() == name)
      return line;
  return nullptr;
}

int TLayout::FioCentreX() const
{
  const TLayoutLine *fio = Line(Fio1Line);
  // Half the length is rounded before adding: X 5, L 98 gives 5 + 49 = 54; L 97 gives 48.5,
  // rounded half to even to 48, so 53.
  return RoundHalfEven(double(fio->X()) + RoundHalfEven(fio->L() / 2.0));
}

const QStringList &TLayout::FieldNames()
{
  static const QStringList names = [] {
    QStringList list;
    for (const TFieldDef &def : FieldDefs())
      list.append(def.Name);
    return list;
  }();
  return names;
}

bool TLayout::IsYField(const QString &field)
{
  const TFieldDef *def = FindField(field);
  // An unknown name gives false.
  return def && def->IsY;
}

QString TLayout::FieldDefaultText(const QString &field)
{
  const TFieldDef *def = FindField(field);
  return def ? def->DefaultText : QString();
}

QString TLayout::FieldText(const QString &field) const
{
  return FFields.value(field);
}

void TLayout::SetFieldText(const QString &field, const QString &text)
{
  // find rather than operator[], so an unknown name adds no entry.
  const auto it = FFields.find(field);
  if (it != FFields.end())
    *it = text;
}

void TLayout::DialogToLayout()
{
  const auto pageSide = [this](const QString &field, int fallback) {
    const int value = ReadWhole(FFields.value(field), fallback);
    // E.g. "5", "abc" or "1001" for the width give 210; 20 and 1000 are accepted.
    return value >= MinPageSideMm && value <= MaxPageSideMm ? value : fallback;
  };
  FPageWidth = pageSide(PageWidthField, DefaultPageWidth);
  FPageHeight = pageSide(PageHeightField, DefaultPageHeight);

  // A position far off any paper (a damaged file, a slip of the keyboard)
  // takes its default; one just off this paper is held where its text still
  // reaches the paper: Y within the page, the span's start no further left
  // than its length and no further right than the page's edge.
  const auto limited = [](double value, double fallback, double low, double high) {
    // NaN or infinity from a damaged text also takes the fallback, which is then clamped like any
    // value.
    if (!std::isfinite(value) || std::abs(value) > AbsurdPositionMm)
      value = fallback;
    return std::clamp(value, low, high);
  };

  // Table order sets every master before the lines that follow it. A line
  // that takes its X from another may be shorter than it: the X is held so
  // that the shortest of the lines that share it still reaches the paper.
  std::array<qint32, LayoutItemCount> lengths{};
  std::array<qint32, LayoutItemCount> shortest{};
  for (int i = 0; i < LayoutItemCount; ++i) {
    // The master is computed earlier, so lengths[master] is already set.
    lengths[i] = Items[i].L != 0 ? Items[i].L : lengths[Items[i].Master];
    shortest[i] = lengths[i];
    int owner = i;
    // Climbs to the row that owns the X field; MedalluLine owns its own, so it is its own owner.
    while (!Items[owner].XField)
      owner = Items[owner].Master;
    // E.g. FacultFirstLine has 75, Get2Line and FacultLastYLine 75, AwardLine 49, so shortest is
    // 49 and FacultFirstLine's X is held within -49..PageWidth.
    shortest[owner] = std::min(shortest[owner], lengths[i]);
  }
  for (int i = 0; i < LayoutItemCount; ++i) {
    const TItemDef &def = Items[i];
    TLayoutLine *line = FLines[size_t(i)].get();
    const TLayoutLine *master = line->Master();
    const qint32 length = lengths[i];
    // Only rows with a field are read and limited; the others copy the master's X, which is
    // already set this pass.
    line->SetX(def.XField ? qint32(limited(ReadWhole(FFields.value(Text(def.XField)), def.DefaultX), def.DefaultX,
                                           -shortest[i], FPageWidth))
                          : master->X());
    line->SetY(def.YField
                   ? limited(ReadReal(FFields.value(Text(def.YField)), def.DefaultY), def.DefaultY, 0, FPageHeight)
                   : master->Y());
    // L always comes from the table, so any L read from a file is replaced here.
    line->SetL(length);
  }
}

void TLayout::LayoutToDialog()
{
  FFields[PageWidthField] = QString::number(FPageWidth);
  FFields[PageHeightField] = QString::number(FPageHeight);
  for (int i = 0; i < LayoutItemCount; ++i) {
    const TItemDef &def = Items[i];
    const TLayoutLine *line = FLines[size_t(i)].get();
    // Rows without a field are skipped: DialogToLayout derives those values from the master.
    if (def.XField)
      FFields[Text(def.XField)] = QString::number(line->X());
    if (def.YField)
      FFields[Text(def.YField)] = FloatToIniText(line->Y());
  }
}

void TLayout::LoadLayoutFile(const QString &path)
{
  // Reads through a temporary TIniFile; LayoutFileName is left unchanged.
  LoadLayout(TIniFile(path));
}

void TLayout::LoadLayout(const TIniFile &ini)
{
  const auto readSection = [&](int item) {
    TLayoutLine *line = FLines[size_t(item)].get();
    // Missing keys take the table's defaults, followed through the master chain.
    line->SetX(ini.ReadInteger(line->Name(), QStringLiteral("X"), DefaultX(item)));
    line->SetY(ReadRealKey(ini, line->Name(), QStringLiteral("Y"), DefaultY(item)));
    line->SetL(ini.ReadInteger(line->Name(), QStringLiteral("L"), FixedL(item)));
  };
  // The sections of the last-row and first-ДПА lines are not read: their Y
  // lives in NonLinesData, their X is their master's.
  for (int i = M(SeriaLine); i <= M(RightFirstMarkLine); ++i)
    readSection(i);
  Line(LeftLastLine)->SetY(ReadRealKey(ini, NonLinesData, QStringLiteral("LeftLastY"), DefaultY(M(LeftLastLine))));
  Line(RightLastLine)->SetY(ReadRealKey(ini, NonLinesData, QStringLiteral("RightLastY"), DefaultY(M(RightLastLine))));
  Line(DpaFirstLine)->SetY(ReadRealKey(ini, NonLinesData, QStringLiteral("DpaFirstY"), DefaultY(M(DpaFirstLine))));
  // Read without limits here; the round trip below turns an out-of-range size into the default
  // page.
  FPageWidth = ini.ReadInteger(NonLinesData, QStringLiteral("PageWidth"), DefaultPageWidth);
  FPageHeight = ini.ReadInteger(NonLinesData, QStringLiteral("PageHeight"), DefaultPageHeight);
  for (int i = M(BackTopGenderLine); i <= M(YearLine); ++i)
    readSection(i);
  Line(FacultLastYLine)
      ->SetY(ReadRealKey(ini, NonLinesData, QStringLiteral("FacultLastY"), DefaultY(M(FacultLastYLine))));

  // Puts the file's values into the fields so that DialogToLayout can limit them and derive the
  // linked ones; a file's X for a linked row or its L is discarded.
  LayoutToDialog();
  DialogToLayout();
  // The fields show the values in force, not those the limits turned away.
  LayoutToDialog();
}

void TLayout::SaveLayoutFile(const QString &path)
{
  // The file is opened on its existing content, so other keys survive the write.
  TIniFile ini(path);
  WriteLayout(ini);
  // Until this call nothing reaches the disk.
  ini.UpdateFile();
}

void TLayout::WriteLayout(TIniFile &ini)
{
  // The fields are the source: values set directly on the lines without passing through the fields
  // are replaced before writing.
  DialogToLayout();
  // Every line's section is written, including those of the three lines whose sections LoadLayout
  // never reads.
  for (const QList<TLayoutLine *> *side : {&FFront, &FBack})
    for (const TLayoutLine *line : *side) {
      ini.WriteInteger(line->Name(), QStringLiteral("X"), line->X());
      ini.WriteFloat(line->Name(), QStringLiteral("Y"), line->Y());
      ini.WriteInteger(line->Name(), QStringLiteral("L"), line->L());
    }
  // These Y values are where LoadLayout reads them from.
  ini.WriteFloat(NonLinesData, QStringLiteral("LeftLastY"), Line(LeftLastLine)->Y());
  ini.WriteFloat(NonLinesData, QStringLiteral("RightLastY"), Line(RightLastLine)->Y());
  ini.WriteFloat(NonLinesData, QStringLiteral("DpaFirstY"), Line(DpaFirstLine)->Y());
  ini.WriteInteger(NonLinesData, QStringLiteral("PageWidth"), FPageWidth);
  ini.WriteInteger(NonLinesData, QStringLiteral("PageHeight"), FPageHeight);
  ini.WriteFloat(NonLinesData, QStringLiteral("FacultLastY"), Line(FacultLastYLine)->Y());
}
