#include "uJobWatcher.h"

#include <QStringList>

namespace {

// Status bits of a printer (PRINTER_INFO_2::Status), an attribute, and the
// status bits of a job (JOB_INFO_1::Status), as the spooler defines them.
constexpr quint32 PrinterPaused = 0x00000001;
constexpr quint32 PrinterError = 0x00000002;
constexpr quint32 PrinterPaperJam = 0x00000008;
constexpr quint32 PrinterPaperOut = 0x00000010;
constexpr quint32 PrinterPaperProblem = 0x00000040;
constexpr quint32 PrinterOffline = 0x00000080;
constexpr quint32 PrinterOutputBinFull = 0x00000800;
constexpr quint32 PrinterNotAvailable = 0x00001000;
constexpr quint32 PrinterNoToner = 0x00040000;
constexpr quint32 PrinterUserIntervention = 0x00100000;
constexpr quint32 PrinterDoorOpen = 0x00400000;
constexpr quint32 AttributeWorkOffline = 0x00000400;

constexpr quint32 JobPaused = 0x00000001;
constexpr quint32 JobError = 0x00000002;
constexpr quint32 JobDeleting = 0x00000004;
constexpr quint32 JobOffline = 0x00000020;
constexpr quint32 JobPaperOut = 0x00000040;
constexpr quint32 JobDeleted = 0x00000100;
constexpr quint32 JobBlocked = 0x00000200;
constexpr quint32 JobUserIntervention = 0x00000400;

struct TBitText
{
  quint32 Bit;
  const char *Text;
};

const TBitText PrinterStops[] = {
    {PrinterPaused, "принтер призупинено"},
    {PrinterOffline, "принтер не на зв'язку (вимкнений або від'єднаний)"},
    {PrinterNotAvailable, "принтер недоступний"},
    {PrinterPaperOut, "у принтері закінчився папір"},
    {PrinterPaperJam, "у принтері застряг папір"},
    {PrinterPaperProblem, "у принтері проблема з папером"},
    {PrinterDoorOpen, "у принтері відкрита кришка"},
    {PrinterNoToner, "у принтері закінчився тонер"},
    {PrinterOutputBinFull, "вихідний лоток принтера переповнений"},
    {PrinterUserIntervention, "принтер чекає на дії користувача"},
    {PrinterError, "принтер повідомляє про помилку"},
};

const TBitText JobStops[] = {
    {JobPaused, "завдання призупинено"},
    {JobOffline, "принтер не на зв'язку (вимкнений або від'єднаний)"},
    {JobPaperOut, "у принтері закінчився папір"},
    {JobUserIntervention, "принтер чекає на дії користувача"},
};

void Collect(QStringList &reasons, quint32 bits, const TBitText *begin, const TBitText *end)
{
  for (const TBitText *item = begin; item != end; ++item) {
    const QString text = QString::fromUtf8(item->Text);
    if ((bits & item->Bit) && !reasons.contains(text))
      reasons << text;
  }
}

} // namespace

TJobFate SpoolerJobFate(const TSpoolerState &state)
{
  TJobFate fate;
  if (!state.PrinterKnown)
    return fate;
  fate.Known = true;
  if (!state.JobFound) {
    // Gone from the queue already: handed to the printer.
    fate.Accepted = true;
    return fate;
  }
  fate.JobId = state.JobId;
  if (state.JobStatus & (JobDeleted | JobDeleting)) {
    fate.Reason = QStringLiteral("завдання № %1 видалено з черги Windows").arg(state.JobId);
    return fate;
  }
  if (state.JobStatus & (JobError | JobBlocked)) {
    fate.Reason = QStringLiteral("завдання № %1 у черзі Windows має помилку").arg(state.JobId);
    return fate;
  }
  QStringList stops;
  Collect(stops, state.JobStatus, std::begin(JobStops), std::end(JobStops));
  Collect(stops, state.PrinterStatus, std::begin(PrinterStops), std::end(PrinterStops));
  if (state.PrinterAttributes & AttributeWorkOffline)
    stops << QStringLiteral("принтер переведено в автономний режим у черзі Windows");
  if (stops.isEmpty()) {
    fate.Accepted = true;
    return fate;
  }
  fate.Reason = stops.join(QStringLiteral("; ")) +
                QStringLiteral(". Завдання № %1 лишилося в черзі Windows і може надрукуватися, щойно принтер буде "
                               "готовий: якщо цей додаток там не потрібен, видаліть завдання з черги.")
                    .arg(state.JobId);
  return fate;
}
