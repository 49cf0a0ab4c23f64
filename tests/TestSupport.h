#pragma once

// Small helpers shared by the tests that drive the main window.

#include "app/uDialogs.h"
#include "app/uSkin.h"
#include "store/uAppPaths.h"
#include "web/CommonNetUtils.h"

#include <QApplication>
#include <QTemporaryDir>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

/// The child of `parent` with that object name and type. A window keeps its
/// widgets to itself; tests reach them by the names the window gives them.
/// A missing child ends the test program, naming it.
template <class T> T *Child(const QObject &parent, const char *name)
{
  T *child = parent.findChild<T *>(QLatin1String(name));
  if (!child)
    qFatal("no child %s of %s", name, qPrintable(parent.objectName()));
  return child;
}

/// Lets the event loop run until it would wait: the window's idle handling
/// (the back-side file actions, the status bar) runs then. A busy loop (a
/// loaded machine, Wine's own messages) may not wait within the first turn,
/// so it turns until it has, for five seconds at most.
inline void WaitIdle()
{
  bool waited = false;
  const QMetaObject::Connection connection = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&waited] { waited = true; });
  QDeadlineTimer deadline(5000);
  do {
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  } while (!waited && !deadline.hasExpired());
  QObject::disconnect(connection);
}

/// How many dialogs of a kind ("message", "open", "save", "menu", ...) were shown.
inline int CountShown(const QString &kind)
{
  int n = 0;
  for (const Dialogs::TShown &shown : Dialogs::shown())
    n += shown.Kind == kind;
  return n;
}

/// The texts of the message boxes shown, in order.
inline QStringList Messages()
{
  QStringList texts;
  for (const Dialogs::TShown &shown : Dialogs::shown())
    if (shown.Kind == QLatin1String("message"))
      texts << shown.Text;
  return texts;
}

/// Once per test program that drives the main window: the program's skin,
/// every dialog answered by script, and a start-up update check that asks a
/// closed port on this machine, nothing outside.
inline void PrepareWindowTests()
{
  ApplySkin(*qApp);
  Dialogs::setScripted(true);
  SetProductSiteUrl(QStringLiteral("http://127.0.0.1:9/"));
}

/// Before each test: the program's folder is `folder`, and no scripted answer
/// or record is left from the test before.
inline void ResetWindowTest(const QTemporaryDir &folder)
{
  SetProgramFolderOverride(folder.path());
  Dialogs::clearScript();
  Dialogs::clearShown();
}
