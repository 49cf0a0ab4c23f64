// Where an installed program keeps its settings on Linux: the configuration
// folder (~/.config/ornavel), and the data folder older versions used.

#include "uAppPaths.h"

#include <QStandardPaths>

TProgramPlaces SystemProgramPlaces(const QString &executableFolder)
{
  return {executableFolder, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}
