#pragma once

#include <QString>
#include <QStringList>

/**
 * The back-side data that many pupils share, as typed over the preview:
 * the electives (five lines at most), the award lines, the director and the
 * registration number. Kept in back-side data files (.bdf): INI text with the
 * electives under [mmFacults] as Line1..Line5 and the fields under [Fields].
 */
struct TBackData
{
  QStringList Facults;
  QString Get;
  QString Medal;
  QString Award;
  QString Director;
  QString RegNum;
};

/// How many electives lines the back side and its file hold.
inline constexpr int BackDataFacultLines = 5;

/// Reads a back-side data file: always five electives lines (missing keys
/// read as empty), the fields empty when absent. A missing file reads as empty.
TBackData ReadBackDataFile(const QString &fileName);

/// Writes the data into the file key by key, keeping whatever else it holds:
/// Line1..Line5 (empty for lines not given; lines past the fifth are not
/// written), then the five fields. Throws
/// EAppError "Unable to write to <path>" when the file cannot be written; the
/// old file then stays as it was.
void WriteBackDataFile(const QString &fileName, const TBackData &data);
