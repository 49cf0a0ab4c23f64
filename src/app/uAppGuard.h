#pragma once

#include "app/uAppTitle.h"
#include "store/uAppError.h"

#include <functional>

class QWidget;

/// Runs an event handler; an error it raises ends it and is shown in the
/// application's error box, and the window stays usable.
void RunGuarded(QWidget *parent, const std::function<void()> &handler);
