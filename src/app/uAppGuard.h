#pragma once

#include "store/uAppError.h"

#include <QString>

#include <functional>

class QWidget;

/// The application's own title, shown on the task bar and on message boxes.
QString ApplicationTitle();
/// The version shown in the main window's caption.
QString ProgramVersion();

/// Runs an event handler; an error it raises ends it and is shown in the
/// application's error box, and the window stays usable.
void RunGuarded(QWidget *parent, const std::function<void()> &handler);
