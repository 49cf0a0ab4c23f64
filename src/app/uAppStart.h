#pragma once

#include "app/uAppGuard.h"

class QApplication;

/// Sets up the application object: names, the desktop entry, Ukrainian texts
/// of Qt's own dialogs, the common skin, and the idle notification.
void SetupApplication(QApplication &app);

/// Start-up: the application, the main window, the files named on the
/// command line opened in it, the message loop.
int RunProgram(int argc, char *argv[]);
