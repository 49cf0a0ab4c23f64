#pragma once

#include "EZCrypt.h"
#include "uCommonData.h"
#include "uFonts.h"
#include "uPrinterOffsets.h"

#include <QDate>
#include <QString>

class TIniFile;

/**
 * Everything the program keeps between runs in common.dat in its folder: the
 * issue date, the common data, the layout file last used, the five fonts,
 * the automatic update switch, each printer's offset and the width of the
 * pupil list.
 */
struct TSettings
{
  QDate IssueDate;
  TCommonData Common;
  QString LastFileName;
  TFontSet Fonts;
  bool AutoCheckUpdate = true;
  /// A section of its own, which older versions pass over.
  TPrinterOffsets PrinterOffsets;
  /// The pupil list's width in pixels, as the user left it.
  int PupilListWidth = DefaultPupilListWidth;

  static constexpr int DefaultPupilListWidth = 201;
};

/// The key common.dat is scrambled with. Files written with one key read as
/// empty with any other, so it must never change between releases.
inline constexpr TCryptKey ProgramCryptKey{0xB5A7, 0x3C1D, 0x7E29};

/// common.dat in the program's folder.
QString SettingsFileName();
/// Where an older version kept the settings' plain text while reading or
/// writing them (common.ini beside common.dat). It is read once when there is
/// no common.dat, and deleted.
QString SettingsPlainFileName();

/**
 * Reads common.dat: unscrambles it in memory and reads every value with its
 * default. A missing or unreadable value takes its default (the issue date
 * today, the fonts their kinds' defaults, the update switch on, no printer
 * offsets, the list's width 201 also when it is not positive); with no
 * common.dat a plain copy left over by an older version is read instead.
 * Any plain copy is deleted. Throws EAppError "Cannot open file ..." when
 * common.dat cannot be read.
 */
TSettings ReadSettingsFile();

/**
 * Writes every value into a new settings text, scrambles it in memory and
 * writes it over common.dat whole (TSafeFile); then deletes any plain copy.
 * Throws EAppError "Unable to write to <common.dat>" when the file cannot be
 * written in full; common.dat then keeps its previous content.
 */
void WriteSettingsFile(const TSettings &settings);

/// The settings' plain text as ReadSettingsFile reads it once unscrambled,
/// and as WriteSettingsFile writes it before scrambling.
TSettings ReadSettingsText(const QByteArray &plain);
QByteArray SettingsText(const TSettings &settings);

/// Reads a font from `section`: the face from Name ("Times New Roman" when
/// absent or empty), the size in points from Size (`defaultSize` when absent,
/// not a whole number or not positive), then the style cleared and bold and
/// italic added as Bold and Italic say (the defaults when absent or not
/// numbers). Colour and character set stay as they are.
void ReadFont(const TIniFile &ini, const QString &section, TDtkFont &font, int defaultSize, bool defaultBold,
              bool defaultItalic);
/// Writes a font's Name, Size (points), Bold and Italic into `section`.
void WriteFont(TIniFile &ini, const QString &section, const TDtkFont &font);

/// What the year field shows after loading: "20" and `god` when `god` holds
/// something, otherwise the four-digit year of the issue date.
QString YearFieldText(const QString &god, const QDate &issueDate);
