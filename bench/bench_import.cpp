// Times the import of a class workbook in each format, the way the program
// reads it (ReadClassWorkbook), for 30, 2000, 10000 and 20000 pupils, beside
// the floor: inflating the parts read (or reading the .xls stream) plus one
// pass over their bytes.
//
//   bench_import [runs]
//
// Each format and size is measured in a child process of its own
// (bench_import --one FILE PUPILS RUNS), so that its peak memory is its own:
// the child resets the peak resident size before its first read and reports
// how far the read raised it. CPU time is the process's (CLOCK_PROCESS_CPUTIME_ID)
// around each read; the medians (and the least) of the runs after that first
// read are shown. The floor passes take turns with the timed reads, and the
// ratio to the floor is the median of each read over the pass before it, so
// that a busy moment of a shared machine does not decide it.
// A read of the 30-pupil class comes first in the larger ones' processes, so
// that loading code is not counted as their memory.
// The 2000-pupil workbooks are the committed ones (bench/data); the others are
// made from them into the build folder when missing or out of date.

#include "bench_data.h"
#include "pupils/uCompoundFile.h"
#include "pupils/uPupils.h"
#include "pupils/uSheetData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <zip.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int Sizes[] = {30, BenchSourcePupils, 10000, 20000};
const char *const Formats[] = {"xls", "xlsx", "ods"};

double cpuMs()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double wallMs()
{
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

/// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
qint64 statusKb(const char *field)
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray &line : f.readAll().split('\n')) {
    if (line.startsWith(key))
      return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
  }
  return -1;
}

/// Lets VmHWM start again from the present resident size.
void resetPeak()
{
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly))
    f.write("5");
}

/// Inflates a zip entry and counts its '<' in one pass; the bytes inflated.
qint64 inflateAndScan(zip_t *z, const char *name, qint64 &marks)
{
  zip_file_t *f = zip_fopen(z, name, 0);
  if (!f)
    return -1;
  static char buffer[64 * 1024];
  qint64 total = 0;
  for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;) {
    total += n;
    marks += std::count(buffer, buffer + n, '<');
  }
  zip_fclose(f);
  return total;
}

/// The floor of a read: what the program cannot avoid doing with the file.
qint64 floorPass(const QString &file, const QString &format, qint64 &marks)
{
  marks = 0;
  if (format == QLatin1String("xls")) {
    QFile in(file);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    TCompoundFile ole;
    QByteArray data;
    if (ole.Open(bytes) != TCompoundFile::TStatus::Ok ||
        ole.ReadRootStream(QStringLiteral("Workbook"), data, SheetLimits::MaxPartBytes) != TCompoundFile::TStatus::Ok)
      return -1;
    marks = std::count(data.begin(), data.end(), '<');
    return data.size();
  }
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
  if (!z)
    return -1;
  qint64 total = 0;
  if (format == QLatin1String("xlsx"))
    total = inflateAndScan(z, "xl/worksheets/sheet1.xml", marks) + inflateAndScan(z, "xl/sharedStrings.xml", marks);
  else
    total = inflateAndScan(z, "content.xml", marks);
  zip_discard(z);
  return total;
}

/// Measures one workbook in this process and prints one line of figures.
/// warmUp, when given, is read first so that loading code and one-time set-up
/// do not count as the memory of the read.
int measureOne(const QString &file, int pupils, int runs, const QString &warmUp)
{
  const QString format = QFileInfo(file).suffix();
  if (!warmUp.isEmpty()) {
    TClassWorkbook small;
    ReadClassWorkbook(warmUp, small);
  }

  // The measured read is the first one of this size: little memory freed by
  // an earlier read can serve it.
  resetPeak();
  const qint64 rssBefore = statusKb("VmRSS");
  TClassWorkbook first;
  const TClassImportProblem problem = ReadClassWorkbook(file, first).Problem;
  const qint64 peak = statusKb("VmHWM") - rssBefore;
  if (problem != TClassImportProblem::None || first.Pupils.size() != pupils) {
    std::printf("FAILED problem %d, %lld pupils read\n", int(problem), static_cast<long long>(first.Pupils.size()));
    return 1;
  }
  first = TClassWorkbook();

  // The floor and the read take turns, so that a stretch of a busy machine
  // weighs on both; each read is set against the floor pass just before it.
  std::vector<double> floorCpu;
  std::vector<double> cpu;
  std::vector<double> wall;
  std::vector<double> ratio;
  qint64 bytes = 0;
  for (int i = 0; i < runs; ++i) {
    qint64 marks = 0;
    const double start = cpuMs();
    bytes = floorPass(file, format, marks);
    floorCpu.push_back(cpuMs() - start);
    if (bytes <= 0 || marks == 0) {
      std::printf("FAILED floor pass\n");
      return 1;
    }
    TClassWorkbook book;
    const double c = cpuMs();
    const double w = wallMs();
    ReadClassWorkbook(file, book);
    cpu.push_back(cpuMs() - c);
    wall.push_back(wallMs() - w);
    ratio.push_back(cpu.back() / floorCpu.back());
  }
  std::printf("RESULT %.3f %.3f %.3f %.3f %.3f %lld %lld\n", median(cpu), *std::min_element(cpu.begin(), cpu.end()),
              median(wall), median(floorCpu), median(ratio), static_cast<long long>(peak),
              static_cast<long long>(bytes));
  return 0;
}

/// The workbook of this size and format, made when missing or older than its
/// source or this program.
QString workbook(const char *format, int pupils, QString &why)
{
  const QString source = QStringLiteral(ORNAVEL_BENCH_DATA "/class%1.%2").arg(BenchSourcePupils).arg(format);
  if (pupils == BenchSourcePupils)
    return source;
  QDir().mkpath(QStringLiteral(ORNAVEL_BENCH_WORK));
  const QString target = QStringLiteral(ORNAVEL_BENCH_WORK "/class%1.%2").arg(pupils).arg(format);
  const QFileInfo made(target);
  const QDateTime newest =
      std::max(QFileInfo(source).lastModified(), QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
  if (made.exists() && made.lastModified() >= newest)
    return target;
  if (!MakeBenchWorkbook(source, target, pupils, why)) {
    QFile::remove(target);
    return QString();
  }
  return target;
}

struct TResult
{
  bool ok = false;
  double cpu = 0, cpuMin = 0, wall = 0, floor = 0, ratio = 0;
  qint64 peakKb = 0, bytes = 0;
};

TResult runChild(const QString &file, int pupils, int runs, const QString &warmUp)
{
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--one"), file, QString::number(pupils), QString::number(runs), warmUp});
  TResult r;
  if (!child.waitForFinished(-1))
    return r;
  const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
  if (child.exitCode() != 0 || f.size() != 8 || f[0] != "RESULT") {
    std::printf("  %s: %s\n", qPrintable(file), child.readAllStandardError().constData());
    return r;
  }
  r.ok = true;
  r.cpu = f[1].toDouble();
  r.cpuMin = f[2].toDouble();
  r.wall = f[3].toDouble();
  r.floor = f[4].toDouble();
  r.ratio = f[5].toDouble();
  r.peakKb = f[6].toLongLong();
  r.bytes = f[7].toLongLong();
  return r;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 5 && args[1] == QLatin1String("--one"))
    return measureOne(args[2], args[3].toInt(), std::max(1, args[4].toInt()), args.value(5));

  const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 9;
  std::printf("ReadClassWorkbook: medians of CPU and wall time over %d runs (fewer for the larger classes) and the\n"
              "least CPU time; floor = inflating the parts read (.xls: reading its stream) + one pass over their\n"
              "bytes, taking turns with the reads; x floor = median of each read over the floor pass before it;\n"
              "peak = growth of the resident size during the first read of that size in a fresh process\n"
              "(after a read of the 30-pupil class, which itself is measured cold, code loading included).\n\n",
              runs);
  std::printf("%-5s %7s %9s %9s %9s %9s %8s %9s %9s %10s\n", "fmt", "pupils", "CPU ms", "min ms", "wall ms", "floor ms",
              "x floor", "peak MB", "data MB", "peak/data");
  int status = 0;
  for (const char *format : Formats) {
    double cpuAt[std::size(Sizes)] = {};
    for (size_t s = 0; s < std::size(Sizes); ++s) {
      const int pupils = Sizes[s];
      QString why;
      const QString file = workbook(format, pupils, why);
      if (file.isEmpty()) {
        std::printf("%-5s %7d cannot make the workbook: %s\n", format, pupils, qPrintable(why));
        status = 1;
        continue;
      }
      const int n = std::max(3, std::min(runs, runs * BenchSourcePupils / pupils));
      // The smallest class warms up the larger ones; it is measured cold.
      const QString warmUp = s > 0 ? workbook(format, Sizes[0], why) : QString();
      const TResult r = runChild(file, pupils, n, warmUp);
      if (!r.ok) {
        std::printf("%-5s %7d cannot be timed\n", format, pupils);
        status = 1;
        continue;
      }
      cpuAt[s] = r.cpuMin;
      const double peakMb = double(r.peakKb) / 1024;
      const double dataMb = double(r.bytes) / (1024 * 1024);
      std::printf("%-5s %7d %9.1f %9.1f %9.1f %9.1f %8.1f %9.1f %9.2f %10.2f\n", format, pupils, r.cpu, r.cpuMin,
                  r.wall, r.floor, r.ratio, peakMb, dataMb, peakMb / dataMb);
      std::fflush(stdout);
    }
    if (cpuAt[1] > 0 && cpuAt[3] > 0)
      std::printf("%-5s growth: 10x the pupils (%d -> %d) costs %.1fx the CPU time (least of the runs)\n\n", format,
                  Sizes[1], Sizes[3], cpuAt[3] / cpuAt[1]);
  }
  return status;
}
