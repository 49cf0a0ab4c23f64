/*
 * Pulls XML tokens in place from a byte source. next() looks at the byte at FPos and passes
 * control to textToken, endTag, startTag, the CDATA branch or skipMarkup. Each of these advances
 * FPos past what it consumed and leaves FLocal, FPrefix, FText and FAttributes as views into
 * FBuffer or into its own stores. fill() compacts and grows the buffer and reads through
 * readSource, which converts through FCharset once setUpEncoding has chosen a character set on the
 * first call. Namespace bindings form a stack tagged with depth, and resolve looks them up through
 * a small cache that FGeneration invalidates.
 */
#include "uXmlScanner.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

/// Bytes asked of the source at a time; the buffer starts at twice this.
constexpr size_t ChunkBytes = 64 * 1024;
/// Text longer than this without markup is handed out in pieces.
constexpr size_t TextPiece = 32 * 1024;

// Classes of bytes, for the loops that run over every byte of a tag.
enum : unsigned char {
  SpaceByte = 1,    // white space
  NameEndByte = 2,  // ends a name: white space, '>', '/', '='
  ValueMarkByte = 4 // needs a look inside an attribute value: '&', '<', white space but ' '
};

// Each byte maps to the OR of its classes. A plain space is a space and a name end but no value
// mark, since decode keeps it unchanged in attribute values.
constexpr auto ByteClasses = [] {
  std::array<unsigned char, 256> table{};
  for (const char c : {' ', '\n', '\t', '\r'})
    table[static_cast<unsigned char>(c)] |= SpaceByte | NameEndByte;
  for (const char c : {'>', '/', '='})
    table[static_cast<unsigned char>(c)] |= NameEndByte;
  for (const char c : {'&', '<', '\n', '\t', '\r'})
    table[static_cast<unsigned char>(c)] |= ValueMarkByte;
  return table;
}();

inline bool isSpace(char c)
{
  return ByteClasses[static_cast<unsigned char>(c)] & SpaceByte;
}

/// The end of a name that starts at p (before end); colon is set to its
/// first ':' (nullptr when there is none).
inline const char *nameEnd(const char *p, const char *end, const char *&colon)
{
  colon = nullptr;
  // Any byte outside the name-end class continues the name, so name characters are not checked.
  // For "a:b:c", colon points at the first ':'.
  while (p < end && !(ByteClasses[static_cast<unsigned char>(*p)] & NameEndByte)) {
    if (*p == ':' && !colon)
      colon = p;
    ++p;
  }
  return p;
}

/// Splits a qualified name at its first colon.
inline void splitName(std::string_view qname, std::string_view &prefix, std::string_view &local)
{
  // For "office:body" prefix becomes "office" and local "body"; "a:b:c" gives "a" and "b:c".
  for (size_t i = 0; i < qname.size(); ++i) {
    if (qname[i] == ':') {
      prefix = qname.substr(0, i);
      local = qname.substr(i + 1);
      return;
    }
  }
  prefix = {};
  local = qname;
}

// code comes from decode, which keeps it at most 0x10FFFF and outside the surrogates. For 0xE9 the
// second branch gives C3 A9.
void appendUtf8(std::string &out, char32_t code)
{
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

} // namespace

TXmlScanner::TXmlScanner(TSource source) : FSource(std::move(source)), FBuffer(2 * ChunkBytes)
{
}

TXmlScanner::~TXmlScanner() = default;

// From here on next() returns Error at once. FSourceFailed, once set, stays set, so a later XML
// failure does not clear it. The views are emptied so that nothing of the failed token is handed
// out.
TXmlScanner::TToken TXmlScanner::fail(bool source)
{
  FSourceFailed = FSourceFailed || source;
  FToken = TToken::Error;
  FLocal = FPrefix = FText = {};
  FAttributes.clear();
  return FToken;
}

// Without conversion the source fills the buffer directly. Otherwise whole chunks are read and
// converted into FPending, which is handed out in portions of at most max bytes. Whatever is left
// waits in FPending for the next call.
qint64 TXmlScanner::readSource(char *buffer, qint64 max)
{
  if (!FCharset.Converts())
    return FSource(buffer, max);
  while (FPending.isEmpty()) {
    char raw[ChunkBytes];
    const qint64 n = FSource(raw, qint64(sizeof raw));
    // A zero or negative count is passed on as it is. A chunk that converts to no bytes, such as
    // one holding only part of a character, leads to another read.
    if (n <= 0)
      return n;
    FPending = FCharset.ToUtf8(QByteArrayView(raw, n));
  }
  const qint64 n = std::min<qint64>(max, FPending.size());
  std::memcpy(buffer, FPending.constData(), size_t(n));
  FPending.remove(0, n);
  return n;
}

// Moving the unread bytes to the front sets FPos to 0, so every pointer and view into the buffer
// is stale afterwards. Offsets counted from FPos stay right. Once FEof is set nothing more is
// read, and a negative count also marks the source failed.
bool TXmlScanner::fill()
{
  if (FEof)
    return false;
  if (FPos > 0) {
    std::memmove(FBuffer.data(), FBuffer.data() + FPos, FEnd - FPos);
    FEnd -= FPos;
    FPos = 0;
  }
  // A token larger than what is free doubles the buffer, so that reading
  // it again after each fill costs no more than reading it once.
  if (FBuffer.size() - FEnd < ChunkBytes)
    FBuffer.resize(FBuffer.size() * 2);
  const qint64 n = readSource(FBuffer.data() + FEnd, qint64(FBuffer.size() - FEnd));
  if (n < 0) {
    FSourceFailed = true;
    FEof = true;
    return false;
  }
  if (n == 0) {
    FEof = true;
    return false;
  }
  FEnd += size_t(n);
  return true;
}

bool TXmlScanner::ensureMore(size_t count)
{
  // One fill may bring fewer bytes than asked, so fills repeat until enough bytes are there or the
  // input ends.
  while (FEnd - FPos < count) {
    if (!fill())
      return false;
  }
  return true;
}

// Offsets are counted from FPos, which fill keeps valid. After a miss, the search resumes where a
// match could still begin. With 10 bytes and "?>", from becomes 9, so a '?' in the last byte is
// matched once its '>' arrives.
size_t TXmlScanner::find(std::string_view what, size_t from)
{
  for (;;) {
    const std::string_view have(FBuffer.data() + FPos, FEnd - FPos);
    const size_t at = have.find(what, from);
    if (at != std::string_view::npos)
      return at;
    if (have.size() >= what.size())
      from = std::max(from, have.size() - what.size() + 1);
    if (!fill())
      return std::string_view::npos;
  }
}

// Bytes already searched are not searched again, because from moves up to what was there.
size_t TXmlScanner::findChar(char what, size_t from)
{
  for (;;) {
    const char *start = FBuffer.data() + FPos;
    const size_t have = FEnd - FPos;
    if (from < have) {
      const void *at = std::memchr(start + from, what, have - from);
      if (at)
        return size_t(static_cast<const char *>(at) - start);
    }
    from = std::max(from, have);
    if (!fill())
      return std::string_view::npos;
  }
}

// A UTF-8 byte-order mark is skipped and nothing else is done. When the first bytes are not
// UTF-16, an "<?xml" declaration is read up to its "?>" and its encoding is taken. When a
// conversion is chosen, the bytes already read are converted into FPending and the buffer is
// emptied, so later fills hand them out first. False means a declaration without "?>", an encoding
// TakeDeclared refuses, or bytes that failed to convert.
bool TXmlScanner::setUpEncoding()
{
  ensure(5); // enough for a byte-order mark or "<?xml"; a shorter document is looked at as it is
  const unsigned char *b = reinterpret_cast<const unsigned char *>(FBuffer.data() + FPos);
  const size_t n = FEnd - FPos;
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    FPos += 3;
    return true;
  }
  if (!FCharset.TakeUtf16(b, n) && n >= 5 && std::memcmp(b, "<?xml", 5) == 0) {
    const size_t close = find("?>", 0);
    if (close == std::string_view::npos)
      return false;
    if (!FCharset.TakeDeclared(std::string_view(FBuffer.data() + FPos, close)))
      return false;
  }
  if (!FCharset.Converts())
    return true;
  // What is already in the buffer was read before the encoding was known.
  FPending = FCharset.ToUtf8(QByteArrayView(FBuffer.data() + FPos, qsizetype(FEnd - FPos)));
  FPos = FEnd = 0;
  FEof = false; // the converted bytes are still to be handed out
  if (FCharset.Failed())
    return false;
  if (FPending.startsWith("\xEF\xBB\xBF"))
    FPending.remove(0, 3);
  return true;
}

// A cached answer counts only while its generation equals FGeneration. Every push or pop of a
// binding raises FGeneration, so a prefix that has been redeclared is looked up again.
int TXmlScanner::resolve(std::string_view prefix)
{
  // Prefixes alternate all the time ("table:", "text:", "office:"), so the
  // recent ones are remembered; one of up to eight bytes is its own key.
  quint64 key = 0;
  const bool keyed = prefix.size() <= 8;
  if (keyed) {
    const char *bufferEnd = FBuffer.data() + FBuffer.size();
    if (prefix.data() >= FBuffer.data() && bufferEnd - prefix.data() >= 8) {
      // Within the buffer (every byte of it is initialised): one load.
      std::memcpy(&key, prefix.data(), sizeof key);
      key = qFromLittleEndian(key);
      // Bytes past the prefix were loaded too. For "text" (4 bytes) the mask keeps the low 32
      // bits.
      if (prefix.size() < 8)
        key &= (quint64(1) << (8 * prefix.size())) - 1;
    } else {
      // A prefix outside the buffer, such as one split from a name kept in FOpen, is packed byte
      // by byte so that it gets the same key.
      for (size_t i = 0; i < prefix.size(); ++i)
        key |= quint64(static_cast<unsigned char>(prefix[i])) << (8 * i);
    }
    // The multiplication spreads the bytes into the top bits and the length is added; key >> 58
    // keeps six bits, which pick one of the 64 slots.
    key = key * 0x9E3779B97F4A7C15ULL + prefix.size();
    const TCacheSlot &slot = FCache[key >> 58];
    if (slot.key == key && slot.generation == FGeneration)
      return slot.id;
  }
  // Without a binding, an empty prefix means no namespace and any other prefix is unbound. "xml"
  // is answered without a lookup. The search starts from the newest binding, so an inner
  // declaration hides an outer one.
  int id = prefix.empty() ? OtherNamespace : UnboundPrefix;
  if (prefix == "xml") {
    id = OtherNamespace;
  } else {
    for (auto it = FBindings.rbegin(); it != FBindings.rend(); ++it) {
      if (it->prefix == prefix) {
        id = it->id;
        break;
      }
    }
  }
  // Prefixes longer than eight bytes are never cached and are searched for on every call.
  if (keyed)
    FCache[key >> 58] = {key, id, FGeneration};
  return id;
}

int TXmlScanner::namespaceId()
{
  // Resolved on first request and kept until startTag or endTag resets it to NotResolved.
  if (FNamespaceId == NotResolved)
    FNamespaceId = resolve(FPrefix);
  return FNamespaceId;
}

int TXmlScanner::attributeNamespaceId(int i)
{
  const TAttribute &a = FAttributes[size_t(i)];
  // An attribute without a prefix is in no namespace, even where a default namespace is declared.
  return a.prefix.empty() ? OtherNamespace : resolve(a.prefix);
}

std::string_view TXmlScanner::attributeValue(int i)
{
  // startTag() has resolved every value that needed it.
  return FAttributes[size_t(i)].raw;
}

std::string_view TXmlScanner::attribute(std::string_view localName, bool *found)
{
  // Only local names are compared, so "w:val" and "val" both match "val"; the first in tag order
  // wins.
  for (int i = 0; i < attributeCount(); ++i) {
    if (nameIs(FAttributes[size_t(i)].local, localName)) {
      if (found)
        *found = true;
      return attributeValue(i);
    }
  }
  if (found)
    *found = false;
  return {};
}

std::string_view TXmlScanner::attribute(int namespaceId, std::string_view localName, bool *found)
{
  for (int i = 0; i < attributeCount(); ++i) {
    // The namespace is resolved only for attributes whose local name already matches.
    if (nameIs(FAttributes[size_t(i)].local, localName) && attributeNamespaceId(i) == namespaceId) {
      if (found)
        *found = true;
      return attributeValue(i);
    }
  }
  if (found)
    *found = false;
  return {};
}

// Appends raw to out with references replaced. It returns false, with out partly written, for an
// '&' whose ';' is missing or more than 12 bytes away, a name other than the five predefined ones,
// bad digits, a code point above 0x10FFFF, zero, a surrogate, U+FFFE or U+FFFF, and for a '<'.
// "&#x41;" appends 'A' and "&#233;" appends C3 A9.
bool TXmlScanner::decode(std::string_view raw, std::string &out, bool attribute)
{
  const char *p = raw.data();
  const char *end = p + raw.size();
  while (p < end) {
    const char c = *p;
    if (c == '&') {
      const char *semi = static_cast<const char *>(std::memchr(p, ';', size_t(end - p)));
      if (!semi || semi - p > 12)
        return false;
      const std::string_view ref(p + 1, size_t(semi - p - 1));
      if (ref == "lt") {
        out += '<';
      } else if (ref == "gt") {
        out += '>';
      } else if (ref == "amp") {
        out += '&';
      } else if (ref == "quot") {
        out += '"';
      } else if (ref == "apos") {
        out += '\'';
      } else if (ref.size() >= 2 && ref[0] == '#') {
        const bool hex = ref[1] == 'x';
        char32_t code = 0;
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty())
          return false;
        for (const char d : digits) {
          int v;
          if (d >= '0' && d <= '9')
            v = d - '0';
          else if (hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f')
            v = (d | 0x20) - 'a' + 10;
          else
            return false;
          code = code * (hex ? 16 : 10) + char32_t(v);
          // Checked after each digit, so code cannot overflow however many digits there are.
          if (code > 0x10FFFF)
            return false;
        }
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
          return false;
        appendUtf8(out, code);
      } else {
        return false; // an entity of a DTD: never expanded
      }
      p = semi + 1;
    } else if (c == '\r') {
      // Line ends read as "\n"; in attributes every white space is a space.
      out += attribute ? ' ' : '\n';
      // "\r\n" and a lone "\r" both become one byte.
      p += p + 1 < end && p[1] == '\n' ? 2 : 1;
    } else if (attribute && (c == '\n' || c == '\t')) {
      out += ' ';
      ++p;
    } else if (c == '<') {
      return false;
    } else {
      out += c;
      ++p;
    }
  }
  return true;
}

// Scans the whole tag from its '<' in one pass over the buffered bytes. A tag cut off by the end
// of the buffer leaves complete false. fill then moves the bytes, so every view taken so far is
// stale and the tag is scanned again from its '<'. bad marks broken syntax, which ends the scan at
// once.
TXmlScanner::TToken TXmlScanner::startTag()
{
  if (FRootSeen && FDepth == 0)
    return fail(); // a second root
  for (;;) {
    FAttributes.clear();
    const char *begin = FBuffer.data() + FPos;
    const char *end = FBuffer.data() + FEnd;
    const char *p = begin + 1;
    const char *name = p;
    const char *nameColon = nullptr;
    p = nameEnd(p, end, nameColon);
    const std::string_view qname(name, size_t(p - name));
    bool complete = false;
    bool empty = false;
    bool declares = false; // namespace declarations among the attributes
    // A name that ends at once, as in "<>" or "< a>", is an error. An empty name at the end of the
    // buffer only waits for more bytes.
    bool bad = qname.empty() && p < end;
    while (!bad && p < end) {
      while (p < end && isSpace(*p))
        ++p;
      if (p >= end)
        break;
      if (*p == '>') {
        ++p;
        complete = true;
        break;
      }
      if (*p == '/') {
        if (p + 1 >= end)
          break;
        if (p[1] != '>') {
          bad = true;
          break;
        }
        p += 2;
        complete = empty = true;
        break;
      }
      // An attribute must be separated from what precedes it.
      if (!isSpace(p[-1])) {
        bad = true;
        break;
      }
      const char *attrName = p;
      const char *colon = nullptr;
      p = nameEnd(p, end, colon);
      // A name is judged only once the byte after it is in the buffer.
      if (p >= end)
        break;
      const std::string_view aname(attrName, size_t(p - attrName));
      while (p < end && isSpace(*p))
        ++p;
      if (p >= end)
        break;
      if (*p != '=' || aname.empty()) {
        bad = true;
        break;
      }
      ++p;
      while (p < end && isSpace(*p))
        ++p;
      if (p >= end)
        break;
      const char quote = *p;
      if (quote != '"' && quote != '\'') {
        bad = true;
        break;
      }
      const char *value = p + 1;
      // One pass finds the closing quote and whether the value needs decoding.
      unsigned char marks = 0;
      const char *close = value;
      while (close < end && *close != quote) {
        marks |= ByteClasses[static_cast<unsigned char>(*close)];
        ++close;
      }
      if (close >= end)
        break;
      TAttribute a;
      if (colon) {
        a.prefix = aname.substr(0, size_t(colon - attrName));
        a.local = aname.substr(size_t(colon - attrName) + 1);
      } else {
        a.local = aname;
      }
      a.raw = std::string_view(value, size_t(close - value));
      // A value holding none of '&', '<', tab, CR or LF stays a view into the buffer. Any other
      // value goes through decode, where a '<' makes the tag fail.
      a.plain = !(marks & ValueMarkByte);
      // Only the name "xmlns" or a name starting with "xmlns:" counts; "xmlnsfoo" does not.
      if (aname.size() >= 5 && aname[0] == 'x' && aname.substr(0, 5) == "xmlns" &&
          (aname.size() == 5 || aname[5] == ':'))
        declares = true;
      FAttributes.push_back(a);
      p = close + 1;
    }
    if (bad)
      return fail();
    if (!complete) {
      if (!fill())
        return fail(FSourceFailed);
      continue; // the views pointed into the buffer before it moved
    }

    // Check the values now, so that a bad reference is an error of the tag.
    for (size_t i = 0; i < FAttributes.size(); ++i) {
      if (!FAttributes[i].plain) {
        // FDecodedValues only grows, so its strings keep their storage from tag to tag. The views
        // in raw point into them until the next tag.
        if (FDecodedValues.size() < FAttributes.size())
          FDecodedValues.resize(FAttributes.size());
        FDecodedValues[i].clear();
        if (!decode(FAttributes[i].raw, FDecodedValues[i], true))
          return fail();
        FAttributes[i].raw = FDecodedValues[i];
      }
    }
    // Bindings carry the depth of the element being opened, so next() drops them once that
    // element's end has been handed out.
    const int depth = FDepth + 1;
    for (const TAttribute &a : FAttributes) {
      if (!declares)
        break;
      if ((a.prefix.empty() && a.local == "xmlns") || a.prefix == "xmlns") {
        const std::string_view bound = a.prefix.empty() ? std::string_view() : a.local;
        int id = OtherNamespace;
        // A URI among the known ones binds its index; if the list repeats a URI, the last index
        // wins. Any other URI binds OtherNamespace. A default namespace is stored under the empty
        // prefix.
        for (size_t k = 0; k < FKnownUris.size(); ++k) {
          if (FKnownUris[k] == a.raw)
            id = int(k);
        }
        FBindings.push_back({std::string(bound), id, depth});
        ++FGeneration;
      }
    }
    // FOpen only grows, so an entry's string storage is reused by later elements at the same
    // depth.
    if (FOpen.size() < size_t(depth))
      FOpen.resize(size_t(depth));
    FOpen[size_t(depth - 1)].assign(qname);
    FDepth = depth;
    FRootSeen = true;
    if (nameColon) {
      FPrefix = qname.substr(0, size_t(nameColon - name));
      FLocal = qname.substr(size_t(nameColon - name) + 1);
    } else {
      FPrefix = {};
      FLocal = qname;
    }
    FNamespaceId = NotResolved;
    FPos += size_t(p - begin);
    // For <a/> the EndElement is reported by the next call of next() without reading anything.
    FPendingEnd = empty;
    return FToken = TToken::StartElement;
  }
}

// The loop starts past "</". When '>' is not buffered, findChar reads on from where the loop
// stopped. Trailing white space is allowed ("</a >") but none before the name. The name must equal
// the innermost open one, so </b> inside <a> fails.
TXmlScanner::TToken TXmlScanner::endTag()
{
  // End tags are short: a plain loop beats a library search here.
  size_t close = 2;
  const size_t have = FEnd - FPos;
  while (close < have && FBuffer[FPos + close] != '>')
    ++close;
  if (close >= have)
    close = findChar('>', have);
  if (close == std::string_view::npos)
    return fail(FSourceFailed);
  const char *begin = FBuffer.data() + FPos;
  std::string_view qname(begin + 2, close - 2);
  while (!qname.empty() && isSpace(qname.back()))
    qname.remove_suffix(1);
  if (FDepth == 0 || qname != FOpen[size_t(FDepth - 1)])
    return fail();
  // The ended element's bindings stay until the next token, so namespaceId() still resolves its
  // prefix now.
  splitName(qname, FPrefix, FLocal);
  FNamespaceId = NotResolved;
  --FDepth;
  FPopBindings = true;
  FPos += close + 1;
  return FToken = TToken::EndElement;
}

// Text inside an element that ends on a '<' within the first 64 buffered bytes, and holds none of
// the value-mark bytes, is handed out at once. Other texts, and text outside the root, take the
// general path.
TXmlScanner::TToken TXmlScanner::textToken()
{
  size_t lt = std::string_view::npos;
  // Most texts are short values: a loop finds their end and whether they
  // need decoding; longer ones go to the library search.
  {
    const char *start = FBuffer.data() + FPos;
    const size_t limit = std::min<size_t>(FEnd - FPos, 64);
    unsigned char marks = 0;
    for (size_t i = 0; i < limit; ++i) {
      if (start[i] == '<') {
        const std::string_view raw(start, i);
        if (FDepth > 0 && !(marks & ValueMarkByte)) {
          FPos += i;
          FText = raw;
          return FToken = TToken::Text;
        }
        lt = i;
        break;
      }
      marks |= ByteClasses[static_cast<unsigned char>(start[i])];
    }
  }
  while (lt == std::string_view::npos) {
    const char *start = FBuffer.data() + FPos;
    const size_t have = FEnd - FPos;
    const void *at = std::memchr(start, '<', have);
    if (at) {
      lt = size_t(static_cast<const char *>(at) - start);
      break;
    }
    // Once about TextPiece bytes are buffered without a '<', they are handed out, so long
    // character data does not make the buffer grow. At the end of input the rest is the text.
    if (have >= TextPiece || !fill()) {
      if (FSourceFailed)
        return fail(true);
      lt = FEnd - FPos;
      // A long text goes out in pieces, none of them ending inside a reference
      // or between "\r" and "\n".
      if (!FEof) {
        const std::string_view piece(FBuffer.data() + FPos, lt);
        const size_t amp = piece.rfind('&');
        // For a piece ending in "x &amp" the piece ends before the '&'. A '\r' at the end waits
        // for a '\n' that may follow.
        if (amp != std::string_view::npos && piece.find(';', amp) == std::string_view::npos)
          lt = amp;
        if (lt > 0 && FBuffer[FPos + lt - 1] == '\r')
          --lt;
        // Nor inside a character of several bytes.
        size_t lead = lt;
        // lead walks back over at most three continuation bytes to the byte that starts the last
        // character, whose top bits give its length. For a piece ending in E2 82, E2 needs three
        // bytes but two are there, so lt moves back by two.
        while (lead > 0 && lt - lead < 3 && (static_cast<unsigned char>(FBuffer[FPos + lead - 1]) & 0xC0) == 0x80)
          --lead;
        if (lead > 0) {
          const unsigned char c = static_cast<unsigned char>(FBuffer[FPos + lead - 1]);
          const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
          if (length > lt - lead + 1)
            lt = lead - 1;
        }
        if (lt == 0) {
          fill(); // a reference longer than a piece: wait for its end (or the input's)
          lt = std::string_view::npos;
          continue;
        }
      }
      break;
    }
  }
  const std::string_view raw(FBuffer.data() + FPos, lt);
  FPos += lt;
  // White space outside the root yields an empty FText, and next() skips it.
  if (FDepth == 0) {
    // Outside the root only white space may stand.
    for (const char c : raw) {
      if (!isSpace(c))
        return fail();
    }
    FText = {};
    return FToken = TToken::Text;
  }
  // Tabs and newlines need no decoding in text, so only '&' and '\r' send it through decode into
  // FTextStore.
  if (std::memchr(raw.data(), '&', raw.size()) || std::memchr(raw.data(), '\r', raw.size())) {
    FTextStore.clear();
    if (!decode(raw, FTextStore, false))
      return fail();
    FText = FTextStore;
  } else {
    FText = raw;
  }
  return FToken = TToken::Text;
}

// Nothing is reported for what is skipped. A processing instruction is skipped up to "?>", a
// comment up to "-->", and a DOCTYPE up to its closing '>'. Any other "<!" is false. Each search
// starts after the opener, so "<!-->" is not taken for a closed comment.
bool TXmlScanner::skipMarkup()
{
  // FPos stands on "<?" or "<!".
  if (!ensure(4))
    return false;
  const std::string_view head(FBuffer.data() + FPos, 4);
  size_t end = std::string_view::npos;
  if (head[1] == '?') {
    end = find("?>", 2);
    if (end != std::string_view::npos)
      end += 2;
  } else if (head == "<!--") {
    end = find("-->", 4);
    if (end != std::string_view::npos)
      end += 3;
  } else if (ensure(9) && std::string_view(FBuffer.data() + FPos, 9) == "<!DOCTYPE") {
    // A DOCTYPE is refused once the root element has started, even after the root has closed.
    if (FRootSeen)
      return false;
    // Up to the ">" outside quotes and outside the internal subset.
    char quote = 0;
    int brackets = 0;
    // ensure(i + 1) reads on byte by byte until the input ends. Quotes hide brackets and '>', so a
    // '>' inside a quoted identifier or inside the internal subset does not end the DOCTYPE.
    for (size_t i = 9; ensure(i + 1); ++i) {
      const char c = FBuffer[FPos + i];
      if (quote) {
        if (c == quote)
          quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        end = i + 1;
        break;
      }
    }
  } else {
    return false;
  }
  if (end == std::string_view::npos)
    return false;
  FPos += end;
  return true;
}

TXmlScanner::TToken TXmlScanner::next()
{
  // Error and End are final. After them come, in this order: dropping the bindings of an element
  // ended by the previous token, the owed end of an empty element, and on the very first call the
  // encoding set-up.
  if (FToken == TToken::Error || FToken == TToken::End)
    return FToken;
  FAttributes.clear();
  FText = {};
  if (FPopBindings) {
    // Only bindings deeper than the current depth are dropped, each raising the generation.
    while (!FBindings.empty() && FBindings.back().depth > FDepth) {
      FBindings.pop_back();
      ++FGeneration;
    }
    FPopBindings = false;
  }
  if (FPendingEnd) {
    // The end of an <empty/> element: its name is kept among the open ones.
    FPendingEnd = false;
    splitName(FOpen[size_t(FDepth - 1)], FPrefix, FLocal);
    --FDepth;
    FPopBindings = true;
    return FToken = TToken::EndElement;
  }
  if (!FStarted) {
    FStarted = true;
    if (!setUpEncoding())
      return fail(FSourceFailed);
  }
  for (;;) {
    if (!ensure(1)) {
      if (FSourceFailed)
        return fail(true);
      if (FDepth > 0 || !FRootSeen)
        return fail(); // cut short, or no element at all
      FLocal = FPrefix = {};
      return FToken = TToken::End;
    }
    if (FBuffer[FPos] != '<') {
      const TToken t = textToken();
      if (t == TToken::Text && FDepth == 0)
        continue; // white space around the root
      return t;
    }
    if (!ensure(2))
      return fail(FSourceFailed);
    const char second = FBuffer[FPos + 1];
    if (second == '/')
      return endTag();
    // CDATA is handed out unchanged as a view into the buffer, with no references resolved.
    // Outside the root it is an error.
    if (second == '!' && ensure(9) && std::string_view(FBuffer.data() + FPos, 9) == "<![CDATA[") {
      if (FDepth == 0)
        return fail();
      const size_t close = find("]]>", 9);
      if (close == std::string_view::npos)
        return fail(FSourceFailed);
      FText = std::string_view(FBuffer.data() + FPos + 9, close - 9);
      FPos += close + 3;
      return FToken = TToken::Text;
    }
    if (second == '?' || second == '!') {
      if (!skipMarkup())
        return fail(FSourceFailed);
      continue;
    }
    return startTag();
  }
}

bool TXmlScanner::skipElement()
{
  // This is called on a start element, whose depth is FDepth, and it stops when FDepth falls back
  // by one. With <a><b/></a> and a current, depth is 0, and a's EndElement returns true.
  const int depth = FDepth - 1;
  for (;;) {
    const TToken t = next();
    if (t == TToken::Error || t == TToken::End)
      return false;
    if (t == TToken::EndElement && FDepth == depth)
      return true;
  }
}

bool TXmlScanner::readElementText(std::string &out)
{
  const int depth = FDepth - 1;
  // Texts are appended as next() hands them out, so the pieces of a long text, CDATA and the texts
  // of children all join.
  for (;;) {
    const TToken t = next();
    if (t == TToken::Text)
      out.append(FText);
    else if (t == TToken::Error || t == TToken::End)
      return false;
    else if (t == TToken::EndElement && FDepth == depth)
      return true;
  }
}

// depth is the parent's depth() at its own start. Deeper start elements are skipped whole and
// texts are passed over. An end at or above depth means the parent has closed.
bool NextChildElement(TXmlScanner &xml, int depth)
{
  for (;;) {
    switch (xml.next()) {
    case TXmlScanner::TToken::StartElement:
      if (xml.depth() == depth + 1)
        return true;
      if (!xml.skipElement())
        return false;
      break;
    case TXmlScanner::TToken::EndElement:
      if (xml.depth() <= depth)
        return false;
      break;
    case TXmlScanner::TToken::Text:
      break;
    default:
      return false;
    }
  }
}
