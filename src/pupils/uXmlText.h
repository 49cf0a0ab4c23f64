#pragma once

// Small pieces of text handling that the workbook readers share: the XML of
// a workbook is read as UTF-8 views, compared and trimmed as ASCII.

#include <QString>

#include <algorithm>
#include <string_view>

/// XML white space: space, tab, line feed, carriage return.
inline bool IsXmlSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// The text without XML white space at either end.
inline std::string_view TrimmedXml(std::string_view text)
{
  while (!text.empty() && IsXmlSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

/// Equal texts, ASCII letters compared without case.
inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

/// A UTF-8 view as a string.
inline QString Utf8Text(std::string_view text)
{
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// The digits of a text as a number that stops growing at `cap`; false for
/// an empty text or anything but the digits 0-9.
inline bool ParseDigits(std::string_view text, qint64 cap, qint64 &value)
{
  value = 0;
  if (text.empty())
    return false;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = std::min(value * 10 + (c - '0'), cap);
  }
  return true;
}
