// The program's window beside a bare Qt widgets window, measured in turns in
// fresh processes: the time from starting the process to the window shown,
// the memory held then and after importing a class of 2000 pupils, and the
// CPU time of one step of the preview's zoom (the mouse wheel).
//
//   bench_window [runs]          the comparison (on the platform the
//                                environment names, e.g. offscreen)
//   bench_window bare|program    one process of the comparison

#include "app/frmMain.h"
#include "app/uDialogs.h"
#include "app/uPreviewPane.h"
#include "app/uSkin.h"
#include "store/uAppPaths.h"
#include "web/CommonNetUtils.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

/// The resident memory of this process (kB), from /proc.
long ResidentKb()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

double CpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/// Shows the window and waits for it to be painted once.
void ShowAndSettle(QWidget &window)
{
  window.resize(1366, 768);
  window.show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

int Bare(int argc, char **argv)
{
  QApplication app(argc, argv);
  QMainWindow window;
  ShowAndSettle(window);
  std::printf("shown %ld\n", ResidentKb());
  std::fflush(stdout);
  return 0;
}

int Program(int argc, char **argv)
{
  QApplication app(argc, argv);
  ApplySkin(app);
  QTemporaryDir folder;
  SetProgramFolderOverride(folder.path());
  Dialogs::setScripted(true);
  SetProductSiteUrl(QStringLiteral("http://127.0.0.1:9/"));
  TMainF main;
  ShowAndSettle(main);
  std::printf("shown %ld\n", ResidentKb());
  std::fflush(stdout);

  Dialogs::setNextFileName(QStringLiteral(ORNAVEL_BENCH_DATA "/class2000.xlsx"));
  main.findChild<QAction *>(QStringLiteral("acImportFromExcel"))->trigger();
  QCoreApplication::processEvents();
  std::printf("imported %ld %lld\n", ResidentKb(), qlonglong(main.Document().Pupils().size()));

  constexpr int Steps = 40;
  const double start = CpuMs();
  for (int i = 0; i < Steps; ++i) {
    if (i % 2 == 0)
      main.Preview().WheelDown();
    else
      main.Preview().WheelUp();
    main.Preview().repaint();
  }
  std::printf("wheel %.3f\n", (CpuMs() - start) / Steps);
  return 0;
}

/// One child process: its wall time to "shown" and what it printed.
struct TRun
{
  double ShownMs = 0;
  QList<QByteArray> Lines;
};

TRun RunChild(const QString &mode)
{
  TRun run;
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  child.start(QCoreApplication::applicationFilePath(), {mode});
  while (child.waitForReadyRead(30000)) {
    while (child.canReadLine()) {
      const QByteArray line = child.readLine().trimmed();
      if (line.startsWith("shown"))
        run.ShownMs = timer.nsecsElapsed() / 1e6;
      run.Lines << line;
    }
  }
  child.waitForFinished(30000);
  return run;
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

/// The number after `key` on the line that starts with it.
double Field(const TRun &run, const char *key, int index = 1)
{
  for (const QByteArray &line : run.Lines)
    if (line.startsWith(key))
      return line.split(' ').value(index).toDouble();
  return 0;
}

} // namespace

int main(int argc, char **argv)
{
  const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  if (mode == "bare")
    return Bare(argc, argv);
  if (mode == "program")
    return Program(argc, argv);

  QCoreApplication app(argc, argv);
  const int runs = std::max(1, mode.toInt() > 0 ? mode.toInt() : 9);
  std::vector<double> bareMs, programMs, bareKb, programKb, importedKb, wheelMs;
  // In turns, so that a busy moment of the machine falls on both.
  for (int i = 0; i < runs; ++i) {
    const TRun bare = RunChild(QStringLiteral("bare"));
    const TRun program = RunChild(QStringLiteral("program"));
    bareMs.push_back(bare.ShownMs);
    programMs.push_back(program.ShownMs);
    bareKb.push_back(Field(bare, "shown"));
    programKb.push_back(Field(program, "shown"));
    importedKb.push_back(Field(program, "imported"));
    wheelMs.push_back(Field(program, "wheel"));
  }
  std::printf("%d runs in turns, medians\n", runs);
  std::printf("window shown: bare %.1f ms, program %.1f ms (%.2fx)\n", Median(bareMs), Median(programMs),
              Median(programMs) / Median(bareMs));
  std::printf("memory: bare %.1f MiB, program %.1f MiB idle, %.1f MiB after 2000 pupils (%.2fx the bare)\n",
              Median(bareKb) / 1024, Median(programKb) / 1024, Median(importedKb) / 1024,
              Median(importedKb) / Median(bareKb));
  std::printf("one wheel step of the zoom: %.2f ms of CPU\n", Median(wheelMs));
  return 0;
}
