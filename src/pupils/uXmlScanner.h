#pragma once

#include "uXmlCharset.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/**
 * A streaming pull reader of XML for the workbook parts.
 *
 * Reads the document in chunks from a source (an inflating zip entry), so
 * that no more than a few chunks are held at once, and hands out names,
 * attribute values and texts as UTF-8 views into its buffer: a view stays
 * valid until the next call of next(). Only what a program needs of a
 * well-formed file is checked: start and end tags must match, every element
 * must be closed, there is one root, references are the predefined entities
 * or character references. Entities declared in a DTD are not expanded (a
 * reference to one is an error), so entity bombs cannot cost anything.
 *
 * Documents in UTF-8 are read as they are; a byte-order mark or an encoding
 * declaration of another encoding makes the reader convert the stream first.
 */
class TXmlScanner
{
public:
  /// Fills up to `max` bytes; returns the count, 0 at the end, -1 on failure.
  using TSource = std::function<qint64(char *buffer, qint64 max)>;

  enum class TToken {
    StartElement, ///< also for <empty/>, which an EndElement follows
    EndElement,
    Text,  ///< character data (entities resolved), possibly in several pieces
    End,   ///< the document ended well-formed
    Error, ///< malformed XML or a failing source (see sourceFailed())
  };

  explicit TXmlScanner(TSource source);

  /// Equal names. Names are short, so a plain loop beats a library call;
  /// readers compare names with this in their inner loops.
  static bool nameIs(std::string_view name, std::string_view expected)
  {
    if (name.size() != expected.size())
      return false;
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] != expected[i])
        return false;
    }
    return true;
  }
  ~TXmlScanner();
  TXmlScanner(const TXmlScanner &) = delete;
  TXmlScanner &operator=(const TXmlScanner &) = delete;

  /// Namespace URIs that namespaceId() reports by their index (from 0).
  void setKnownNamespaces(std::vector<std::string> uris) { FKnownUris = std::move(uris); }

  TToken next();
  TToken token() const { return FToken; }
  bool atError() const { return FToken == TToken::Error; }
  /// True when the error came from the source, not from the XML.
  bool sourceFailed() const { return FSourceFailed; }

  // --- the current element (StartElement / EndElement) -------------------
  std::string_view localName() const { return FLocal; }
  std::string_view prefix() const { return FPrefix; }
  /// A namespace that is not among the known ones, or none at all.
  static constexpr int OtherNamespace = -1;
  /// A prefix that no declaration in scope binds (the file is not
  /// namespace-well-formed where this matters).
  static constexpr int UnboundPrefix = -2;

  /// The index of the element's namespace in the known namespaces, or
  /// OtherNamespace / UnboundPrefix.
  int namespaceId();
  /// Elements open after the current token: a start element counts itself,
  /// an end element no longer does (the root's start is at 1, its end at 0).
  int depth() const { return FDepth; }

  // --- attributes of the current start element ---------------------------
  int attributeCount() const { return int(FAttributes.size()); }
  std::string_view attributeLocalName(int i) const { return FAttributes[size_t(i)].local; }
  std::string_view attributePrefix(int i) const { return FAttributes[size_t(i)].prefix; }
  /// The attribute's namespace as for namespaceId(); OtherNamespace without a prefix.
  int attributeNamespaceId(int i);
  /// The value with references resolved and white space normalised.
  std::string_view attributeValue(int i);
  /// The value of the first attribute with this local name, whatever its
  /// prefix; `found` tells whether there was one.
  std::string_view attribute(std::string_view localName, bool *found = nullptr);
  /// The value of the attribute with this namespace and local name.
  std::string_view attribute(int namespaceId, std::string_view localName, bool *found = nullptr);

  // --- text ---------------------------------------------------------------
  std::string_view text() const { return FText; }

  /// Skips to the end element of the current start element (which becomes
  /// the current token). False on an error.
  bool skipElement();
  /// Appends all text inside the current start element (of child elements
  /// too) and stops on its end element. False on an error.
  bool readElementText(std::string &out);

private:
  struct TAttribute
  {
    std::string_view prefix;
    std::string_view local;
    std::string_view raw;
    bool plain = true; ///< raw needs no decoding (otherwise it is decoded into FDecodedValues)
  };
  struct TBinding
  {
    std::string prefix;
    int id; ///< index into the known namespaces or -1
    int depth;
  };

  TToken fail(bool source = false);
  /// Makes at least `count` bytes from FPos available; false at the end of input.
  bool ensure(size_t count) { return FEnd - FPos >= count || ensureMore(count); }
  bool ensureMore(size_t count);
  /// Finds `what` from FPos + from on, reading more as needed; npos at the end.
  size_t find(std::string_view what, size_t from);
  size_t findChar(char what, size_t from);
  bool fill();
  bool setUpEncoding();
  qint64 readSource(char *buffer, qint64 max);
  TToken startTag();
  TToken endTag();
  TToken textToken();
  bool skipMarkup(); // comments, processing instructions, DOCTYPE, CDATA
  bool decode(std::string_view raw, std::string &out, bool attribute);
  int resolve(std::string_view prefix);

  TSource FSource;
  TXmlCharset FCharset;
  QByteArray FPending; // converted bytes not yet in the buffer
  std::vector<char> FBuffer;
  size_t FPos = 0;
  size_t FEnd = 0;
  bool FEof = false;
  bool FStarted = false;
  bool FSourceFailed = false;
  bool FRootSeen = false;
  bool FPendingEnd = false; // an <empty/> element still owes its EndElement
  TToken FToken = TToken::Text;

  std::string_view FLocal;
  std::string_view FPrefix;
  int FNamespaceId = NotResolved;
  static constexpr int NotResolved = -3;
  std::vector<TAttribute> FAttributes;
  std::vector<std::string> FDecodedValues;
  std::string_view FText;
  std::string FTextStore;

  std::vector<std::string> FOpen; // qualified names of open elements; only the first FDepth count
  int FDepth = 0;
  bool FPopBindings = false; // bindings of the element just ended go at the next token
  std::vector<TBinding> FBindings;
  struct TCacheSlot
  {
    quint64 key = 0; ///< the prefix's bytes mixed with its length
    int id = OtherNamespace;
    unsigned generation = 0;
  };
  TCacheSlot FCache[64]; // recent prefixes, valid while the bindings stay as they were
  unsigned FGeneration = 1;
  std::vector<std::string> FKnownUris;
};

/// Moves to the next child element of the element at `depth`; false at its
/// end or on an error (check atError()).
bool NextChildElement(TXmlScanner &xml, int depth);
