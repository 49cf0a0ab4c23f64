#pragma once

#include <QString>

class QApplication;

/// Gives every window of the program one common look: the Fusion style,
/// a light palette, the interface font, the program's icon and its style
/// sheet (resources/skin.qss).
void ApplySkin(QApplication &app);

/// The face of the whole interface (on Linux DejaVu Sans of fonts-dejavu-core,
/// on Windows the system's own: uSkin_posix.cpp, uSkin_win.cpp), and its size
/// in points.
QString InterfaceFontFamily();
inline constexpr int InterfaceFontPointSize = 9;
