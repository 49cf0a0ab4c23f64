/*
 * Turns what the print system reports into Ukrainian text and plain states. Tables pair spooler
 * status bits and IPP or CUPS keywords with phrases. KnownText finds the first table entry whose
 * word occurs in the input, and Collect gathers the phrases of set bits, each once, in table
 * order. The exported functions depend on their arguments alone: a platform watcher fetches the
 * raw state and passes it here. SpoolerJobFate and SpoolerQueueState read the same TSpoolerState
 * fields, so a job and its queue are described alike.
 */
#include "uJobWatcher.h"

#include <QStringList>

#include <initializer_list>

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

// A status bit and the phrase said when it is set.
struct TBitText
{
  quint32 Bit;
  const char *Text;
};

// Collect walks this table in order, so this order is the order of the reasons shown: a paused
// printer is named before running out of paper.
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

// Some phrases repeat printer ones; Collect skips a phrase already present, so a job offline on an
// offline printer is said once.
const TBitText JobStops[] = {
    {JobPaused, "завдання призупинено"},
    {JobOffline, "принтер не на зв'язку (вимкнений або від'єднаний)"},
    {JobPaperOut, "у принтері закінчився папір"},
    {JobUserIntervention, "принтер чекає на дії користувача"},
};

/// What the print system says, in the user's words: a few words that its
/// reasons and state keywords hold (lower case), and their sense.
struct TKnownWords
{
  std::initializer_list<const char *> Words;
  const char *Text;
};

// Words are matched against lower-cased input, so they must be lower case; the first entry with a
// match wins, which makes the order of entries matter.
const TKnownWords KnownReasons[] = {
    {{"not accepting"}, "принтер не приймає завдань"},
    {{"quota"}, "вичерпано квоту друку"},
    {{"does not exist", "not found", "not-found", "no such", "unknown destination", "bad printer-uri"},
     "система друку не знає такого принтера"},
    {{"unauthorized", "not authorized", "not-authorized", "forbidden", "not allowed", "authentication"},
     "немає дозволу друкувати на цьому принтері"},
    {{"paused", "stopped"}, "принтер призупинено"},
    {{"media-empty", "media empty", "out of paper", "paper out", "no paper"}, "у принтері закінчився папір"},
    {{"media-jam", "paper jam", "jammed"}, "у принтері застряг папір"},
    {{"door-open", "cover-open", "door open", "cover open"}, "у принтері відкрита кришка"},
    {{"toner-empty", "marker-supply-empty", "out of toner"}, "у принтері закінчився тонер"},
    {{"offline", "not connected", "unreachable"}, "принтер не на зв'язку"},
    {{"connection refused", "service unavailable", "service-unavailable", "unable to connect"},
     "система друку не відповідає"},
    {{"too many"}, "у черзі забагато завдань"},
    {{"document-format", "format not supported", "unsupported format"}, "принтер не приймає документи такого формату"},
};

/// The sense of the print system's words; empty when none is known.
QString KnownText(const QString &words)
{
  // Substring matching lets "media-empty-error" match "media-empty".
  const QString lower = words.toLower();
  for (const TKnownWords &known : KnownReasons)
    for (const char *word : known.Words)
      if (lower.contains(QLatin1String(word)))
        return QString::fromUtf8(known.Text);
  return {};
}

bool IsUkrainian(const QString &text)
{
  // Any one letter of the Cyrillic block counts, so mixed text is treated as already translated.
  for (const QChar c : text)
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
      return true;
  return false;
}

/// A phrase as a sentence: its first letter capital, a full stop after it.
QString Sentence(const QString &phrase)
{
  return phrase.left(1).toUpper() + phrase.mid(1) + QLatin1Char('.');
}

void Collect(QStringList &reasons, quint32 bits, const TBitText *begin, const TBitText *end)
{
  for (const TBitText *item = begin; item != end; ++item) {
    const QString text = QString::fromUtf8(item->Text);
    // Deduplication is by text, so two bits with the same phrase add it once.
    if ((bits & item->Bit) && !reasons.contains(text))
      reasons << text;
  }
}

} // namespace

QString PrintSystemReasonText(const QString &reason)
{
  const QString words = reason.trimmed();
  // Empty or already Ukrainian words are returned as they are, with no brackets.
  if (words.isEmpty() || IsUkrainian(words))
    return words;
  const QString known = KnownText(words);
  // "Destination P is not accepting jobs." becomes "Принтер не приймає завдань. (Destination P is
  // not accepting jobs.)"; unknown words get "Система друку відмовила." before them.
  return (known.isEmpty() ? QStringLiteral("Система друку відмовила.") : Sentence(known)) + QStringLiteral(" (") +
         words + QLatin1Char(')');
}

TQueueState CupsQueueState(int printerState, bool accepting, const QStringList &reasons, const QString &message)
{
  // Only state 5 sets Stopped; idle (3) and processing (4) leave it false.
  constexpr int Stopped = 5;
  TQueueState state;
  state.Known = true;
  state.Stopped = printerState == Stopped;
  state.Accepting = accepting;
  state.Message = message.trimmed();
  for (const QString &reason : reasons) {
    // "-report" and "-warning" only inform; "-error" or no suffix stop.
    if (reason == QLatin1String("none") || reason.endsWith(QLatin1String("-report")) ||
        reason.endsWith(QLatin1String("-warning")))
      continue;
    // A matched keyword such as "media-jam-error" gives "у принтері застряг папір".
    QString text = KnownText(reason);
    // The queue's own pause is said by Stopped; an unknown keyword that is
    // no error (such as "connecting-to-device") does not stop a printer.
    if (text == QStringLiteral("принтер призупинено"))
      continue;
    // An unknown keyword with "-error" gets the generic error phrase; an unknown one without it is
    // dropped.
    if (text.isEmpty() && reason.endsWith(QLatin1String("-error")))
      text = QStringLiteral("принтер повідомляє про помилку");
    // Reasons hold each phrase once: "media-empty" and "media-empty-error" together add one.
    if (!text.isEmpty() && !state.Reasons.contains(text))
      state.Reasons << text;
  }
  return state;
}

QString TQueueState::Text(const QString &queue) const
{
  // A ready queue yields an empty text, which callers can take as nothing to say.
  if (Ready())
    return {};
  // Heads: stopped and not accepting gives "Принтер «Q» призупинено і не приймає завдань"; with
  // neither, only reasons block it, so "не готовий".
  QStringList heads;
  if (Stopped)
    heads << QStringLiteral("призупинено");
  if (!Accepting)
    heads << QStringLiteral("не приймає завдань");
  if (heads.isEmpty())
    heads << QStringLiteral("не готовий");
  QString text = QStringLiteral("Принтер «%1» %2").arg(queue, heads.join(QStringLiteral(" і ")));
  if (!Reasons.isEmpty())
    text += QStringLiteral(": ") + Reasons.join(QStringLiteral("; "));
  text += QLatin1Char('.');
  if (!Message.isEmpty())
    text += QStringLiteral(" (") + Message + QLatin1Char(')');
  // The closing sentence follows Accepting: jobs would wait in the queue, or would be refused.
  if (Accepting)
    text += QStringLiteral(" Завдання, надіслані зараз, лишаться в черзі й не надрукуються, доки принтер не буде "
                           "готовий.");
  else
    text += QStringLiteral(" Завдання, надіслані зараз, не буде прийнято.");
  return text;
}

TJobFate SpoolerJobFate(const TSpoolerState &state)
{
  TJobFate fate;
  // No answer about the printer leaves the fate unknown: not accepted, no reason.
  if (!state.PrinterKnown)
    return fate;
  fate.Known = true;
  if (!state.JobFound) {
    // Gone from the queue already: handed to the printer.
    fate.Accepted = true;
    fate.Completed = true;
    return fate;
  }
  fate.JobId = state.JobId;
  // Deletion is checked before error, so a job with both bits is reported as deleted; neither case
  // is Accepted.
  if (state.JobStatus & (JobDeleted | JobDeleting)) {
    fate.Reason = QStringLiteral("завдання № %1 видалено з черги Windows").arg(state.JobId);
    return fate;
  }
  if (state.JobStatus & (JobError | JobBlocked)) {
    fate.Reason = QStringLiteral("завдання № %1 у черзі Windows має помилку").arg(state.JobId);
    return fate;
  }
  // From here the job is taken; job bits are collected before printer bits, and a phrase already
  // present is not added again.
  fate.Accepted = true;
  QStringList stops;
  Collect(stops, state.JobStatus, std::begin(JobStops), std::end(JobStops));
  Collect(stops, state.PrinterStatus, std::begin(PrinterStops), std::end(PrinterStops));
  if (state.PrinterAttributes & AttributeWorkOffline)
    stops << QStringLiteral("принтер переведено в автономний режим у черзі Windows");
  // Nothing stands in the way: taken, not held, no reason.
  if (stops.isEmpty())
    return fate;
  fate.Held = true;
  // Paused and out of paper for job 7 give "принтер призупинено; у принтері закінчився папір.
  // Завдання № 7 лишилося…".
  fate.Reason = stops.join(QStringLiteral("; ")) +
                QStringLiteral(". Завдання № %1 лишилося в черзі Windows і може надрукуватися, щойно принтер буде "
                               "готовий: якщо цей додаток там не потрібен, видаліть завдання з черги.")
                    .arg(state.JobId);
  return fate;
}

TQueueState SpoolerQueueState(const TSpoolerState &state)
{
  TQueueState queue;
  if (!state.PrinterKnown)
    return queue;
  queue.Known = true;
  // Paused sets Stopped and is masked out of the reasons, so Text does not say it twice; Accepting
  // stays true, as the spooler still takes jobs.
  queue.Stopped = state.PrinterStatus & PrinterPaused;
  Collect(queue.Reasons, state.PrinterStatus & ~PrinterPaused, std::begin(PrinterStops), std::end(PrinterStops));
  if (state.PrinterAttributes & AttributeWorkOffline)
    queue.Reasons << QStringLiteral("принтер переведено в автономний режим у черзі Windows");
  return queue;
}
