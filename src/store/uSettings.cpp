/*
 * Turns the program's settings into INI text and back, and keeps them on disk as a scrambled file.
 * ReadSettingsFile unscrambles common.dat, or reads an older plain .ini copy when the .dat file is
 * missing, and ReadSettingsText fills a TSettings key by key, each falling back to its default.
 * SettingsText and WriteSettingsFile go the other way, writing the whole file through
 * WriteWholeFile. Both paths then remove any plain copy. ReadFont and WriteFont carry one font's
 * face, size, bold and italic per section.
 */
#include "uSettings.h"

#include "uAppError.h"
#include "uAppPaths.h"
#include "uFileBytes.h"
#include "uIniFile.h"
#include "uSafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString DefaultFaceName = QStringLiteral("Times New Roman");

const QString CommonDataSection = QStringLiteral("CommonData");
const QString BlankSettingsSection = QStringLiteral("BlankSettings");
const QString SettingsSection = QStringLiteral("Settings");

// The font kinds stored, each in its own section; reading and writing walk this same list.
const int FontKinds[] = {fkSeriaNumb, fkFIO, fkSchool, fkSubjMark, fkBackSide};

/// The nine common strings with their keys, in the order they are written.
struct TCommonKey
{
  const char *Key;
  QString TCommonData::*Field;
};

// Pointers to members let one loop read and one loop write all nine strings. A new common string
// needs only a line here, and its place in this list is its place in the written section.
const TCommonKey CommonKeys[] = {
    {"God", &TCommonData::GraduationYear},
    {"School1", &TCommonData::School1},
    {"School2", &TCommonData::School2},
    {"DopSchTop", &TCommonData::DopSchTop},
    {"DopSchDown", &TCommonData::DopSchDown},
    {"School1_11", &TCommonData::School1_11},
    {"School2_11", &TCommonData::School2_11},
    {"DopSchTop_11", &TCommonData::DopSchTop_11},
    {"DopSchDown_11", &TCommonData::DopSchDown_11},
};

QString NativePath(const QString &path)
{
  // Absolute and with the platform's separators, for error messages the user reads.
  return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

/// The whole file; throws EAppError "Cannot open file "<path>". <reason>"
/// when it cannot be read.
QByteArray ReadWhole(const QString &path)
{
  const TFileBytes file = ReadFileBytes(path);
  if (!file.Read())
    throw EAppError(QStringLiteral("Cannot open file \"%1\". %2").arg(NativePath(path), file.SystemText));
  return file.Bytes;
}

QByteArray Crypt(const QByteArray &bytes, bool encrypt)
{
  // The result is exactly as long as the input, in both directions.
  QByteArray result(bytes.size(), Qt::Uninitialized);
  const int length = int(bytes.size());
  if (encrypt)
    EncryptBuffer(bytes.constData(), length, result.data(), ProgramCryptKey, length);
  else
    DecryptBuffer(bytes.constData(), length, result.data(), ProgramCryptKey, length);
  return result;
}

/// A regular file only: a folder of that name is nobody's plain copy.
bool PlainCopyExists(const QString &path)
{
  return QFileInfo(path).isFile();
}

} // namespace

QString SettingsFileName()
{
  return ProgramFile(QStringLiteral("common.dat"));
}

QString SettingsPlainFileName()
{
  const QString dat = SettingsFileName();
  const QFileInfo info(dat);
  return dat.left(dat.size() - info.suffix().size()) + QStringLiteral("ini");
}

TSettings ReadSettingsFile()
{
  const QString datName = SettingsFileName();
  const QString plainName = SettingsPlainFileName();

  // The settings are unscrambled in memory. A plain copy that an older
  // version left behind is read when there is nothing else, and never kept.
  struct TPlainCopyRemover
  {
    const QString &Path;
    // The removal runs in the destructor, so the plain copy goes even when ReadWhole throws. It
    // also goes when the .dat file was read instead.
    ~TPlainCopyRemover()
    {
      if (PlainCopyExists(Path))
        QFile::remove(Path);
    }
  } remover{plainName};
  QByteArray plain;
  // The .dat file wins when both exist. With neither, plain stays empty and every setting takes
  // its default.
  if (QFileInfo::exists(datName))
    plain = Crypt(ReadWhole(datName), false);
  else if (PlainCopyExists(plainName))
    plain = ReadWhole(plainName);
  return ReadSettingsText(plain);
}

TSettings ReadSettingsText(const QByteArray &plain)
{
  const TIniFile ini = TIniFile::FromBytes(plain);
  TSettings settings;
  // A missing or unreadable date becomes today.
  settings.IssueDate = ini.ReadDate(CommonDataSection, QStringLiteral("IssueDate"), QDate::currentDate());
  for (const TCommonKey &key : CommonKeys)
    (settings.Common.*key.Field) = ini.ReadString(CommonDataSection, QLatin1String(key.Key), QString());
  settings.LastFileName = ini.ReadString(BlankSettingsSection, QStringLiteral("LastFileName"), QString());
  for (const int kind : FontKinds) {
    const TDtkFont defaults = DefaultFontOfKind(kind);
    // Each kind has its own default size, bold and italic.
    ReadFont(ini, FontSectionName(kind), *settings.Fonts.OfKind(kind), defaults.pointSize(), defaults.bold(),
             defaults.italic());
  }
  settings.AutoCheckUpdate = ini.ReadBool(SettingsSection, QStringLiteral("AutoCheckUpdate"), true);
  settings.PrinterOffsets.Read(ini);
  const int listWidth =
      ini.ReadInteger(SettingsSection, QStringLiteral("PupilListWidth"), TSettings::DefaultPupilListWidth);
  // A zero or negative width from the file falls back to the default.
  settings.PupilListWidth = listWidth > 0 ? listWidth : TSettings::DefaultPupilListWidth;
  return settings;
}

QByteArray SettingsText(const TSettings &settings)
{
  // Starts from empty bytes, so the file holds only the keys written below. The key of a queue
  // whose offset was forgotten does not survive a save.
  TIniFile ini = TIniFile::FromBytes(QByteArray());
  ini.WriteDate(CommonDataSection, QStringLiteral("IssueDate"), settings.IssueDate);
  for (const TCommonKey &key : CommonKeys)
    ini.WriteString(CommonDataSection, QLatin1String(key.Key), (settings.Common.*key.Field));
  ini.WriteString(BlankSettingsSection, QStringLiteral("LastFileName"), settings.LastFileName);
  for (const int kind : FontKinds)
    WriteFont(ini, FontSectionName(kind), *settings.Fonts.OfKind(kind));
  ini.WriteBool(SettingsSection, QStringLiteral("AutoCheckUpdate"), settings.AutoCheckUpdate);
  settings.PrinterOffsets.Write(ini);
  ini.WriteInteger(SettingsSection, QStringLiteral("PupilListWidth"), settings.PupilListWidth);
  return ini.Bytes();
}

void WriteSettingsFile(const TSettings &settings)
{
  const QString datName = SettingsFileName();
  // On failure WriteWholeFile leaves the old file as it was, and the error is thrown.
  if (!WriteWholeFile(datName, Crypt(SettingsText(settings), true)))
    throw EAppError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(datName)));
  // Settings saved: no plain text of them stays on the disk.
  const QString plainName = SettingsPlainFileName();
  // Runs only after the scrambled file was written, so the settings are always on disk in one
  // form.
  if (PlainCopyExists(plainName))
    QFile::remove(plainName);
}

void ReadFont(const TIniFile &ini, const QString &section, TDtkFont &font, int defaultSize, bool defaultBold,
              bool defaultItalic)
{
  const QString name = ini.ReadString(section, QStringLiteral("Name"), DefaultFaceName);
  // A stored empty name ("Name=") still yields the default face, not a nameless font.
  font.setFamily(name.isEmpty() ? DefaultFaceName : name);
  const int size = ini.ReadInteger(section, QStringLiteral("Size"), defaultSize);
  font.setPointSize(size > 0 ? size : defaultSize);
  // All four styles are reset so nothing from the font's earlier state survives; underline and
  // strike-out are not stored, so they always end off.
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  if (ini.ReadBool(section, QStringLiteral("Bold"), defaultBold))
    font.setBold(true);
  if (ini.ReadBool(section, QStringLiteral("Italic"), defaultItalic))
    font.setItalic(true);
}

void WriteFont(TIniFile &ini, const QString &section, const TDtkFont &font)
{
  // Only face, size, bold and italic are kept; ReadFont restores the rest as off.
  ini.WriteString(section, QStringLiteral("Name"), font.family());
  ini.WriteInteger(section, QStringLiteral("Size"), font.pointSize());
  ini.WriteBool(section, QStringLiteral("Bold"), font.bold());
  ini.WriteBool(section, QStringLiteral("Italic"), font.italic());
}

QString YearFieldText(const QString &god, const QDate &issueDate)
{
  // A stored value is prefixed as it stands: "07" gives "2007". When it is empty, the issue date's
  // year is used.
  if (!god.isEmpty())
    return QStringLiteral("20") + god;
  return issueDate.toString(QStringLiteral("yyyy"));
}
