// The command-line tool on Linux: drawing through the offscreen plugin, so
// that servers without a display run it; text in the locale's encoding.

#include "uConsole.h"

#include <QByteArray>

void Console::PrepareDrawing()
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void Console::Write(FILE *stream, const QString &text)
{
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}
