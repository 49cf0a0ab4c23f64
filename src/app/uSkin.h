#pragma once

#include <QString>

class QApplication;

/// Gives every window of the program one common look: the Fusion style,
/// a light palette, the interface font, the program's icon and its style
/// sheet (resources/skin.qss).
void ApplySkin(QApplication &app);

/// The face of the whole interface (package fonts-dejavu-core), and its size
/// in points.
QString InterfaceFontFamily();
inline constexpr int InterfaceFontPointSize = 9;
