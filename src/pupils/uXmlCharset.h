#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <string_view>

class QStringDecoder;

/**
 * The character set of an XML document that is not in UTF-8, as its first
 * bytes or its declaration tell it, and the document's bytes converted to
 * UTF-8 as they are read. Until told otherwise a document is taken for UTF-8
 * and nothing is converted.
 */
class TXmlCharset
{
public:
  TXmlCharset();
  ~TXmlCharset();
  TXmlCharset(const TXmlCharset &) = delete;
  TXmlCharset &operator=(const TXmlCharset &) = delete;

  /// Takes UTF-16 when the document's first two bytes (of `count` given)
  /// are a UTF-16 byte-order mark or a "<" in UTF-16; true then.
  bool TakeUtf16(const unsigned char *bytes, size_t count);
  /// Takes the encoding an XML declaration names ("<?xml ... " up to, not
  /// including, its "?>"); none named, or UTF-8, leaves nothing to convert.
  /// False for a declaration that cannot be read or an encoding not known.
  bool TakeDeclared(std::string_view declaration);

  /// Whether the document's bytes are converted.
  bool Converts() const { return FDecoder || FWindows1251; }
  /// The bytes as UTF-8.
  QByteArray ToUtf8(QByteArrayView raw);
  /// Some bytes converted so far were not of the character set.
  bool Failed() const;

private:
  std::unique_ptr<QStringDecoder> FDecoder;
  // Windows-1251 is read by the program's own table: Qt knows it only through
  // ICU, which the Windows build has not.
  bool FWindows1251 = false;
};
