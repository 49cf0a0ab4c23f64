// Times the class PDF: every pupil's spread and back side with the grey
// imitation of the blank (the heaviest proof), for 30 and 2000 pupils, as
// the windows and the batch tool make it (TClassPages through the print job
// onto a PDF file), and the batch tool's peak memory for the 2000.
//
//   bench_classpdf [runs]

#include "layout/uLayout.h"
#include "print/uClassPages.h"
#include "print/uPdfDevice.h"
#include "pupils/uPupils.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// Process CPU time in milliseconds, summed over all threads; main subtracts two readings to get
// the CPU that one print took.
double CpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Sorts its own copy; an even count averages the two middle values, so {4, 1, 3, 2} sorts to {1,
// 2, 3, 4} and gives 2.5.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The batch tool's peak resident memory (MB) for the PDF of the whole class.
double BatchPeakMb(const QString &workbook, const QString &out, const QString &settings)
{
  // The tool runs as a child of its own, so the resource usage that wait4 collects is the tool's
  // alone; _exit(127) ends a child whose exec failed without running this process's exit handlers.
  const pid_t child = fork();
  if (child == 0) {
    const QByteArray tool = QByteArrayLiteral(ORNAVEL_BATCH);
    const QByteArray in = workbook.toLocal8Bit();
    const QByteArray pdf = out.toLocal8Bit();
    const QByteArray folder = settings.toLocal8Bit();
    execl(tool.constData(), tool.constData(), "pdf", in.constData(), "-o", pdf.constData(), "--side", "both", "--blank",
          "--settings", folder.constData(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // A failed wait, a death by signal or a non-zero exit gives -1; ru_maxrss is in kilobytes on
  // Linux, so 1024 of them make one MB.
  if (wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // At least one run; a count that atoi cannot read gives 0 and so becomes 1.
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const QString workbook = QStringLiteral(ORNAVEL_BENCH_DATA "/class2000.xlsx");
  TClassWorkbook book;
  // The 30- and 2000-pupil slices below are cut from this class, so it must hold exactly 2000
  // pupils.
  if (ReadClassWorkbook(workbook, book).Problem != TClassImportProblem::None || book.Pupils.size() != 2000) {
    std::printf("cannot read %s\n", qPrintable(workbook));
    return 1;
  }
  QTemporaryDir dir;
  TLayout layout;
  layout.DialogToLayout();
  TFontSet fonts;
  TCommonData common;
  common.GraduationYear = QStringLiteral("13");
  common.School1 = QStringLiteral("Загальноосвітня школа №5");
  common.School2 = QStringLiteral("м. Житомира");

  std::printf("Class PDF, both sides of every pupil with the grey blank, median of %d runs\n", runs);
  std::printf("%8s %10s %10s %8s %10s\n", "pupils", "wall ms", "cpu ms", "pages", "file KB");
  for (const int count : {30, 2000}) {
    TPupils pupils = book.Pupils.mid(0, count);
    const TClassPrint print{layout, fonts, common, 1, pupils, book.SubjectNames, book.DpaSubjectNames, true, true};
    QList<int> rows;
    for (int i = 0; i < count; ++i)
      rows << i;
    const QString out = dir.filePath(QStringLiteral("class.pdf"));
    std::vector<double> wall;
    std::vector<double> cpu;
    // One more print than runs: run 0 is dropped, so with 5 runs six PDFs are made and five
    // timings are kept.
    for (int run = 0; run <= runs; ++run) {
      QElapsedTimer timer;
      timer.start();
      const double started = CpuMs();
      // The device is made inside the timed span, and each run rewrites the same class.pdf, so the
      // size shown afterwards is that of the last run.
      TPdfFileDevice device(out);
      const bool printed = PrintDocument(device, layout, TClassPages(print, rows, TClassSides::Both, true)).Printed();
      if (!printed) {
        std::printf("%d pupils: the PDF was not written\n", count);
        return 1;
      }
      if (run > 0) { // the first run warms the font caches
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(CpuMs() - started);
      }
    }
    // The page count is derived, two sides per pupil, not read from the file: 2000 pupils show
    // 4000.
    std::printf("%8d %10.0f %10.0f %8d %10.0f\n", count, Median(wall), Median(cpu), 2 * count,
                QFileInfo(out).size() / 1024.0);
  }
  // The temporary folder also serves as the tool's settings folder; a negative peak makes the exit
  // status 1.
  const double peak = BatchPeakMb(workbook, dir.filePath(QStringLiteral("batch.pdf")), dir.path());
  std::printf("ornavel-batch pdf (2000 pupils, both sides, --blank): peak resident memory %.1f MB\n", peak);
  return peak < 0 ? 1 : 0;
}
