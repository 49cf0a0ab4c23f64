// What XML libraries cost on the parts the import reads, beside the scanner
// the readers use (TXmlScanner) and the floor: the figures behind choosing
// it. Every parser does the same little work with what it parses: count
// elements and add up the lengths of attribute values and texts. Each parses
// while inflating (the streaming ones fed in the pieces zip_fread gives;
// pugixml, which builds a tree, after inflating the whole part), so that
// every figure includes inflating and compares with the floor as it is.
//
//   bench_xml_parsers [runs]      (built when expat, libxml2 and pugixml are installed)

#include "pupils/uXmlScanner.h"

#include <expat.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <pugixml.hpp>
#include <zip.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Totals of the small, shared work that every parser does, so that the results of the different
// parsers can be compared with each other.
struct TCounts
{
  long elements = 0;
  long attributeBytes = 0;
  long textBytes = 0;
};

// CPU time of the whole process, not wall time, so waiting on the disk or other processes does not
// count.
double cpuMs()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// Hands a zip entry out in the pieces zip_fread gives.
class TEntry
{
public:
  TEntry(const char *file, const char *name)
  {
    int err = 0;
    // On failure zip_open returns null; the entry then stays null and ok() reports it. zip_discard
    // closes the archive without writing anything back.
    FZip = zip_open(file, ZIP_RDONLY, &err);
    FFile = FZip ? zip_fopen(FZip, name, 0) : nullptr;
  }
  ~TEntry()
  {
    if (FFile)
      zip_fclose(FFile);
    if (FZip)
      zip_discard(FZip);
  }
  bool ok() const { return FFile != nullptr; }
  // Returns the inflated bytes read, 0 at the end of the entry and -1 on an error, as zip_fread
  // does.
  long read(char *buffer, long max) { return long(zip_fread(FFile, buffer, zip_uint64_t(max))); }

private:
  zip_t *FZip = nullptr;
  zip_file_t *FFile = nullptr;
};

// Every streaming parser is fed at most this many bytes at a time, 64 KiB, so they all see the
// same pieces.
constexpr long Piece = 64 * 1024;

TCounts floorPass(const char *file, const char *part)
{
  TCounts c;
  TEntry in(file, part);
  std::vector<char> buffer(Piece);
  // Only counts '<' bytes, so the figure is mostly the cost of inflating; the elements column
  // therefore also counts end tags and declarations.
  for (long n; (n = in.read(buffer.data(), Piece)) > 0;)
    c.elements += std::count(buffer.data(), buffer.data() + n, '<');
  return c;
}

TCounts scanner(const char *file, const char *part)
{
  TCounts c;
  TEntry in(file, part);
  // Caps each read at Piece even if the scanner asks for more, keeping its input pieces the same
  // as the other parsers'.
  TXmlScanner xml(
      [&in](char *buffer, qint64 max) { return qint64(in.read(buffer, long(std::min<qint64>(max, Piece)))); });
  for (;;) {
    const TXmlScanner::TToken t = xml.next();
    if (t == TXmlScanner::TToken::StartElement) {
      ++c.elements;
      for (int i = 0; i < xml.attributeCount(); ++i)
        c.attributeBytes += long(xml.attributeValue(i).size());
    } else if (t == TXmlScanner::TToken::Text) {
      c.textBytes += long(xml.text().size());
    } else if (t != TXmlScanner::TToken::EndElement) {
      // Any token other than a start tag, text or end tag stops the loop; that covers the end of
      // the document as well as errors.
      break;
    }
  }
  return c;
}

TCounts expat(const char *file, const char *part, bool namespaces)
{
  TCounts c;
  TEntry in(file, part);
  // With namespaces on, expat joins each element's namespace URI and local name with '|'. That
  // extra work is the only difference between the two expat rows.
  XML_Parser p = namespaces ? XML_ParserCreateNS("UTF-8", '|') : XML_ParserCreate("UTF-8");
  XML_SetUserData(p, &c);
  XML_SetElementHandler(
      p,
      [](void *user, const XML_Char *, const XML_Char **attributes) {
        TCounts *counts = static_cast<TCounts *>(user);
        ++counts->elements;
        // expat passes attributes as a null-terminated array of name/value pairs, so the value
        // sits at odd indices and the loop steps by 2.
        for (; *attributes; attributes += 2)
          counts->attributeBytes += long(std::strlen(attributes[1]));
      },
      [](void *, const XML_Char *) {});
  XML_SetCharacterDataHandler(
      p, [](void *user, const XML_Char *, int length) { static_cast<TCounts *>(user)->textBytes += length; });
  for (;;) {
    // Inflates straight into expat's own buffer, so no copy is made. The call with n == 0 marks
    // the last piece; a parse error or a read error also ends the loop.
    void *buffer = XML_GetBuffer(p, int(Piece));
    const long n = in.read(static_cast<char *>(buffer), Piece);
    if (n < 0 || XML_ParseBuffer(p, int(n), n == 0) != XML_STATUS_OK || n == 0)
      break;
  }
  XML_ParserFree(p);
  return c;
}

TCounts libxml2Sax(const char *file, const char *part)
{
  TCounts c;
  TEntry in(file, part);
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = [](void *user, const xmlChar *, const xmlChar *, const xmlChar *, int, const xmlChar **,
                          int count, int, const xmlChar **attributes) {
    TCounts *counts = static_cast<TCounts *>(user);
    ++counts->elements;
    for (int i = 0; i < count; ++i)
      counts->attributeBytes += long(attributes[5 * i + 4] - attributes[5 * i + 3]);
  };
  sax.characters = [](void *user, const xmlChar *, int length) { static_cast<TCounts *>(user)->textBytes += length; };
  xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, &c, nullptr, 0, nullptr);
  xmlCtxtUseOptions(context, XML_PARSE_NONET);
  std::vector<char> buffer(Piece);
  for (;;) {
    const long n = in.read(buffer.data(), Piece);
    if (n < 0 || xmlParseChunk(context, buffer.data(), int(n), n == 0) != 0 || n == 0)
      break;
  }
  xmlFreeParserCtxt(context);
  return c;
}

TCounts libxml2Reader(const char *file, const char *part)
{
  TCounts c;
  TEntry in(file, part);
  // The reader pulls its input through this callback, one piece at a time; the TEntry is passed in
  // as the callback's context.
  xmlTextReaderPtr reader = xmlReaderForIO(
      [](void *context, char *buffer, int length) { return int(static_cast<TEntry *>(context)->read(buffer, length)); },
      nullptr, &in, nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_COMPACT);
  while (xmlTextReaderRead(reader) == 1) {
    const int type = xmlTextReaderNodeType(reader);
    if (type == XML_READER_TYPE_ELEMENT) {
      ++c.elements;
      while (xmlTextReaderMoveToNextAttribute(reader) == 1)
        c.attributeBytes += long(std::strlen(reinterpret_cast<const char *>(xmlTextReaderConstValue(reader))));
      // Moves back from the last attribute to the element, so that the next read continues from
      // the element.
      xmlTextReaderMoveToElement(reader);
    } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
      c.textBytes += long(std::strlen(reinterpret_cast<const char *>(xmlTextReaderConstValue(reader))));
    }
  }
  xmlFreeTextReader(reader);
  return c;
}

// Reset to 0 before each run. Only pugixml sets it, so every other parser prints "-" in the tree
// column.
long pugiBytes = 0; // what pugixml allocated for its tree, this run

// Walks the tree depth first and recursively. Only plain text (pcdata) nodes are counted as text.
void walk(pugi::xml_node node, TCounts &c)
{
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) {
      ++c.elements;
      for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
        c.attributeBytes += long(std::strlen(a.value()));
      walk(child, c);
    } else if (child.type() == pugi::node_pcdata) {
      c.textBytes += long(std::strlen(child.value()));
    }
  }
}

TCounts pugixml(const char *file, const char *part)
{
  TCounts c;
  TEntry in(file, part);
  std::string data;
  std::vector<char> buffer(Piece);
  for (long n; (n = in.read(buffer.data(), Piece)) > 0;)
    data.append(buffer.data(), size_t(n));
  // The count starts with the inflated buffer, because parsing in place builds the tree's strings
  // inside it; the allocator hook in main adds pugixml's own allocations on top.
  pugiBytes = long(data.size());
  {
    pugi::xml_document document;
    if (document.load_buffer_inplace(data.data(), data.size()))
      walk(document, c);
  }
  return c;
}

} // namespace

int main(int argc, char **argv)
{
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  // Set once, before any document exists, so that every pugixml allocation in every run goes
  // through the counter.
  pugi::set_memory_management_functions(
      [](size_t size) -> void * {
        pugiBytes += long(size);
        return std::malloc(size);
      },
      std::free);
  struct TPart
  {
    const char *format;
    std::string file;
    const char *name;
  };
  const TPart parts[] = {
      {"xlsx", ORNAVEL_BENCH_DATA "/class2000.xlsx", "xl/worksheets/sheet1.xml"},
      {"ods", ORNAVEL_BENCH_DATA "/class2000.ods", "content.xml"},
  };
  struct TParser
  {
    const char *name;
    std::function<TCounts(const char *, const char *)> parse;
  };
  const TParser parsers[] = {
      {"floor: inflate + count '<'", floorPass},
      {"TXmlScanner", scanner},
      {"expat", [](const char *f, const char *p) { return expat(f, p, false); }},
      {"expat, namespaces", [](const char *f, const char *p) { return expat(f, p, true); }},
      {"libxml2 SAX2 push", libxml2Sax},
      {"libxml2 xmlTextReader", libxml2Reader},
      {"pugixml (tree)", pugixml},
  };
  std::printf("Parsing while inflating, trivial work per token; median CPU of %d runs\n", runs);
  std::printf("%-5s %-28s %9s %9s %9s %12s\n", "part", "parser", "CPU ms", "x floor", "elements", "tree MB");
  for (const TPart &part : parts) {
    double floorMs = 0;
    for (const TParser &parser : parsers) {
      std::vector<double> ms;
      TCounts counts;
      for (int i = 0; i < runs; ++i) {
        // Cleared before each run, so the printed tree size is that of the last run alone.
        pugiBytes = 0;
        const double start = cpuMs();
        counts = parser.parse(part.file.c_str(), part.name);
        ms.push_back(cpuMs() - start);
      }
      std::sort(ms.begin(), ms.end());
      // The middle value of the sorted times; with the default 9 runs that is index 4, the fifth
      // smallest.
      const double median = ms[ms.size() / 2];
      // The floor is the first parser in the list, so its median becomes the base that the "x
      // floor" column divides by for this part; the value is reset for each part.
      if (floorMs == 0)
        floorMs = median;
      std::printf("%-5s %-28s %9.1f %9.1f %9ld %12s\n", part.format, parser.name, median, median / floorMs,
                  counts.elements,
                  pugiBytes ? QByteArray::number(double(pugiBytes) / (1024 * 1024), 'f', 1).constData() : "-");
    }
  }
  return 0;
}
