#pragma once

#include <QString>

/// The application's own title, shown on the task bar and on message boxes.
QString ApplicationTitle();
/// The version shown in the main window's caption.
QString ProgramVersion();
