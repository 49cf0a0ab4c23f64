// Where an installed program keeps its settings on Windows: the user's
// roaming application data (%APPDATA%\ornavel). No older place to move from.

#include "uAppPaths.h"

#include <QStandardPaths>

TProgramPlaces SystemProgramPlaces(const QString &executableFolder)
{
  return {executableFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QString()};
}
