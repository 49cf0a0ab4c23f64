#include "uBackData.h"

#include "uIniFile.h"

namespace {

const QString FacultsSection = QStringLiteral("mmFacults");
const QString FieldsSection = QStringLiteral("Fields");

QString FacultKey(int index)
{
  return QStringLiteral("Line%1").arg(index + 1);
}

/// The fields with their keys, in the order they are written.
struct TFieldKey
{
  const char *Key;
  QString TBackData::*Field;
};

const TFieldKey FieldKeys[] = {
    {"edGet", &TBackData::Get},           {"edMedal", &TBackData::Medal},   {"edAward", &TBackData::Award},
    {"edDirector", &TBackData::Director}, {"edRegNum", &TBackData::RegNum},
};

} // namespace

TBackData ReadBackDataFile(const QString &fileName)
{
  const TIniFile ini(fileName);
  TBackData data;
  for (int i = 0; i < BackDataFacultLines; ++i)
    data.Facults << ini.ReadString(FacultsSection, FacultKey(i), QString());
  for (const TFieldKey &key : FieldKeys)
    data.*key.Field = ini.ReadString(FieldsSection, QLatin1String(key.Key), QString());
  return data;
}

void WriteBackDataFile(const QString &fileName, const TBackData &data)
{
  TIniFile ini(fileName);
  // All five lines, empty ones too: a shorter list must not let an older
  // file's lines come back.
  for (int i = 0; i < BackDataFacultLines; ++i)
    ini.WriteString(FacultsSection, FacultKey(i), data.Facults.value(i));
  for (const TFieldKey &key : FieldKeys)
    ini.WriteString(FieldsSection, QLatin1String(key.Key), data.*key.Field);
  ini.UpdateFile();
}
