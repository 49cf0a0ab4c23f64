/*
 * String helpers that cut, search and replace text, treating an empty delimiter or search text as
 * absent.
 */
#include "MyTextUtils.h"

#include <QLocale>

#include <cmath>

QString CutBefore(const QString &delimiter, QString &source, bool remove)
{
  // An empty delimiter counts as not found, so the whole source is returned and, with remove,
  // cleared.
  const qsizetype p = delimiter.isEmpty() ? -1 : source.indexOf(delimiter);
  if (p < 0) {
    const QString whole = source;
    if (remove)
      source.clear();
    return whole;
  }
  const QString head = source.left(p);
  if (remove)
    source.remove(0, p + 1);
  return head;
}

QString TextAfter(const QString &delimiter, const QString &source)
{
  const qsizetype p = delimiter.isEmpty() ? -1 : source.indexOf(delimiter);
  if (p < 0)
    return QString();
  return source.mid(p + delimiter.size());
}

QString ReplaceAll(const QString &source, const QString &oldText, const QString &newText)
{
  // An empty search text leaves the source unchanged.
  if (oldText.isEmpty())
    return source;
  QString result = source;
  result.replace(oldText, newText);
  return result;
}
