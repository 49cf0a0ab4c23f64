/*
 * Decides, from a document's first bytes or its XML declaration, whether its bytes need converting
 * and from which character set, and then converts chunks to UTF-8. TakeUtf16 or TakeDeclared sets
 * either a Qt decoder or the Windows-1251 flag. Converts, ToUtf8 and Failed then only read that
 * state.
 */
#include "uXmlCharset.h"

#include "uXmlText.h"

#include "store/uCp1251.h"

#include <QStringDecoder>

TXmlCharset::TXmlCharset() = default;

TXmlCharset::~TXmlCharset() = default;

bool TXmlCharset::TakeUtf16(const unsigned char *b, size_t n)
{
  // Utf8 here only means that no UTF-16 mark was seen.
  QStringConverter::Encoding utf16 = QStringConverter::Utf8;
  // A byte-order mark, or the bytes of "<" in either order (3C 00 is little-endian, 00 3C is
  // big-endian), select UTF-16.
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == '<' && b[1] == 0)))
    utf16 = QStringConverter::Utf16LE;
  else if (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0 && b[1] == '<')))
    utf16 = QStringConverter::Utf16BE;
  if (utf16 == QStringConverter::Utf8)
    return false;
  FDecoder = std::make_unique<QStringDecoder>(utf16);
  return true;
}

bool TXmlCharset::TakeDeclared(std::string_view decl)
{
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos)
    return true;
  const size_t quote = decl.find_first_of("\"'", at);
  // The closing quote must be the same character as the opening one. A missing quote of either
  // kind leaves end at npos.
  const size_t end = quote == std::string_view::npos ? quote : decl.find(decl[quote], quote + 1);
  if (end == std::string_view::npos)
    return false;
  const std::string_view name = decl.substr(quote + 1, end - quote - 1);
  if (EqualsNoCase(name, "UTF-8") || EqualsNoCase(name, "UTF8"))
    return true;
  FWindows1251 = EqualsNoCase(name, "windows-1251") || EqualsNoCase(name, "cp1251");
  if (!FWindows1251) {
    // Any other name is looked up by Qt; a name it does not know leaves the decoder invalid.
    FDecoder = std::make_unique<QStringDecoder>(QByteArray(name.data(), qsizetype(name.size())).constData());
    if (!FDecoder->isValid())
      return false;
  }
  return true;
}

QByteArray TXmlCharset::ToUtf8(QByteArrayView raw)
{
  if (FWindows1251)
    return DecodeWindows1251(raw.toByteArray()).toUtf8();
  return QString(FDecoder->decode(raw)).toUtf8();
}

bool TXmlCharset::Failed() const
{
  return FDecoder && FDecoder->hasError();
}
