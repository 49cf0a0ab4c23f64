#include "uAppStart.h"

#include "frmMain.h"
#include "uOpenedFile.h"
#include "uSkin.h"
#include "uVersion.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void SetupApplication(QApplication &app)
{
  // Paths of the per-user data folder use a plain name; the title is ours.
  QCoreApplication::setApplicationName(QStringLiteral("ornavel"));
  QCoreApplication::setApplicationVersion(ProgramVersion());
  // The desktop entry this program's windows belong to (icon, task bar).
  QGuiApplication::setDesktopFileName(QStringLiteral(ORNAVEL_APP_ID));

  auto *qtTexts = new QTranslator(&app);
  if (qtTexts->load(QStringLiteral("qtbase_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTexts);

  ApplySkin(app);
}

int RunProgram(int argc, char *argv[])
{
  QApplication app(argc, argv);
  SetupApplication(app);
  TMainF mainForm;
  mainForm.showMaximized();
  // Files named on the command line (the desktop passes the one opened with
  // the program) open once the window is up.
  const QStringList files = CommandLineFiles(QCoreApplication::arguments());
  if (!files.isEmpty())
    QMetaObject::invokeMethod(
        &mainForm, [&mainForm, files] { mainForm.OpenFiles(files); }, Qt::QueuedConnection);
  return app.exec();
}
