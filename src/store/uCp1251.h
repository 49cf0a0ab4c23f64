#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251, the code page of every file the program keeps, by a table of
// the program's own: the same on every platform, with or without ICU.

/// Bytes of Windows-1251 as text. The one byte the code page leaves
/// undefined (0x98) reads as U+0098.
QString DecodeWindows1251(const QByteArray &bytes);

/// Text as Windows-1251; a character the code page cannot hold becomes "?".
QByteArray EncodeWindows1251(const QString &text);
