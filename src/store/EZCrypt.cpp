/*
 * Scrambles and unscrambles byte buffers and whole files with a keyed 16-bit running state, one
 * routine serving both directions. The file calls read the source whole, transform it in memory
 * and write the result whole, throwing EAppError when the read or the write fails.
 */
#include "EZCrypt.h"

#include "uAppError.h"
#include "uFileBytes.h"
#include "uSafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {

/// One pass over the bytes; the plain byte (the input when scrambling, the
/// output when unscrambling) feeds the state, so both directions stay in step.
bool CryptBuffer(const char *source, int sourceLength, char *dest, const TCryptKey &key, int destLength, bool encrypt)
{
  // The output must be exactly as long as the input, and a negative length is refused.
  if (sourceLength != destLength || sourceLength < 0)
    return false;
  quint16 state = key.Seed;
  for (int i = 0; i < sourceLength; ++i) {
    const quint8 in = quint8(source[i]);
    // Only the state's high byte masks the byte: with state 0x12AB, input 0x41 becomes 0x53.
    const quint8 out = quint8(in ^ (state >> 8));
    dest[i] = char(out);
    const quint8 plain = encrypt ? in : out;
    const quint8 sum = quint8(plain + (state & 0xFF));
    // The next state is the plain byte plus the state's low byte, kept to 8 bits, times the
    // multiplier plus the increment, cut to 16 bits; any change here stops earlier output from
    // unscrambling.
    state = quint16(sum * key.Multiplier + key.Increment);
  }
  return true;
}

QString NativePath(const QString &path)
{
  return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool EncryptBuffer(const char *source, int sourceLength, char *dest, const TCryptKey &key, int destLength)
{
  return CryptBuffer(source, sourceLength, dest, key, destLength, true);
}

bool DecryptBuffer(const char *source, int sourceLength, char *dest, const TCryptKey &key, int destLength)
{
  return CryptBuffer(source, sourceLength, dest, key, destLength, false);
}

bool CryptFile(const QString &source, const QString &dest, const TCryptKey &key, bool encrypt)
{
  const TFileBytes input = ReadFileBytes(source);
  if (!input.Read())
    throw EAppError(QStringLiteral("Cannot open file \"%1\". %2").arg(NativePath(source), input.SystemText));
  const QByteArray &plain = input.Bytes;
  // A size beyond int's range returns false before anything is written.
  if (plain.size() > std::numeric_limits<int>::max())
    return false;

  const int length = int(plain.size());
  QByteArray result(length, Qt::Uninitialized);
  const bool done = encrypt ? EncryptBuffer(plain.constData(), length, result.data(), key, length)
                            : DecryptBuffer(plain.constData(), length, result.data(), key, length);

  QString reason;
  if (!WriteWholeFile(dest, result, &reason))
    throw EAppError(QStringLiteral("Cannot create file \"%1\". %2").arg(NativePath(dest), reason));
  // The file is written before this result is returned, whatever the buffer call reported.
  return done;
}

bool EncryptFile(const QString &source, const QString &dest, const TCryptKey &key)
{
  // A missing source returns false instead of reaching the read that throws.
  if (!QFileInfo::exists(source))
    return false;
  return CryptFile(source, dest, key, true);
}

bool DecryptFile(const QString &source, const QString &dest, const TCryptKey &key)
{
  if (!QFileInfo::exists(source))
    return false;
  return CryptFile(source, dest, key, false);
}
