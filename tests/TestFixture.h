#pragma once

// What the file and text tests set up around each test function: a fresh
// temporary folder, and the default locale given back afterwards.

#include <QDir>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <memory>

/// The locale the program's users have: "," as the decimal separator and
/// "dd.MM.yy" as the short date.
inline QLocale UkrainianLocale()
{
  return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
}

/// A locale by name; "C" is the C locale.
inline QLocale LocaleNamed(const QString &name)
{
  return name == QLatin1String("C") ? QLocale::c() : QLocale(name);
}

/// Remembers the default locale and gives it back when it goes.
class TSavedLocale
{
public:
  TSavedLocale() : FSaved(QLocale()) {}
  ~TSavedLocale() { QLocale::setDefault(FSaved); }
  TSavedLocale(const TSavedLocale &) = delete;
  TSavedLocale &operator=(const TSavedLocale &) = delete;

private:
  QLocale FSaved;
};

/**
 * A fresh temporary folder per test function, and the default locale as it
 * was before it: Init() in the test's init(), Cleanup() in its cleanup().
 */
class TTestFolder
{
public:
  /// A new empty folder; the default locale is remembered.
  bool Init()
  {
    FSavedLocale = QLocale();
    FDir = std::make_unique<QTemporaryDir>();
    return FDir->isValid();
  }
  /// The default locale comes back and the folder goes.
  void Cleanup()
  {
    QLocale::setDefault(FSavedLocale);
    FDir.reset();
  }

  QString Path() const { return FDir->path(); }
  QString Path(const QString &name) const { return FDir->filePath(name); }
  /// Every name in the folder, hidden ones included.
  QStringList Entries() const
  {
    return QDir(Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }

private:
  std::unique_ptr<QTemporaryDir> FDir;
  QLocale FSavedLocale;
};
