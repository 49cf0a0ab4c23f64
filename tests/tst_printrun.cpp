// Printing pupils one job each into a queue whose print system answers as
// scripted: nothing is sent to a queue that would hold the job (a stopped
// printer, no paper), before the run or during it; a job the queue holds all
// the same ends the run and is told apart from the jobs on their way and
// those already printed; the record learns later which jobs sent have
// printed.

#include "layout/uLayout.h"
#include "print/uClassPages.h"
#include "print/uPdfDevice.h"
#include "pupils/uPupils.h"

#include "TestFixture.h"

#include <QBuffer>
#include <QHash>
#include <QPdfWriter>
#include <QTest>

#include <memory>

namespace {

/// A print system that answers as the test says: the queue's state, and
/// each job's fate in turn.
class TScriptedWatcher : public TJobWatcher
{
public:
  /// The queue's state at each question in turn; the last one stays.
  QList<TQueueState> Queues;
  // AfterJob's answer for each job in turn; once the list runs out, QList::value gives a default
  // TJobFate.
  QList<TJobFate> Fates;
  /// What FateOf says later, by queue and job number.
  QHash<QString, TJobFate> Later;
  // Counts AfterJob calls, i.e. jobs handed to the queue; run() compares it with the "sent"
  // column.
  int Jobs = 0;
  // Counts QueueState questions and indexes Queues with them.
  int Asked = 0;

  void BeforeJob(const QString &) override {}
  TJobFate AfterJob(const QString &) override { return Fates.value(Jobs++); }
  // Looks up "queue#job", e.g. "blank#5"; a key not in Later gives a default fate.
  TJobFate FateOf(const QString &queue, int jobId) override
  {
    return Later.value(queue + QLatin1Char('#') + QString::number(jobId));
  }
  // With no scripted states the answer is a default TQueueState. Otherwise answers go in turn and
  // then repeat the last: with {ready, stopped}, question 1 gets ready and every later one gets
  // stopped.
  TQueueState QueueState(const QString &) override
  {
    return Queues.isEmpty() ? TQueueState() : Queues.value(Asked++, Queues.constLast());
  }
};

/// A printer queue "blank" whose jobs are PDF documents in memory, one after
/// another.
class TScriptedQueue : public TPrintDevice
{
public:
  // Holds the watcher by reference, so the watcher must outlive the device.
  explicit TScriptedQueue(TScriptedWatcher &watcher) : FWatcher(watcher) {}

  // The writer is created on first use after Finish, so each job begins a fresh PDF in an emptied
  // buffer.
  QPagedPaintDevice &Paged() override
  {
    if (!FWriter) {
      FBuffer.setData(QByteArray());
      FBuffer.open(QIODevice::WriteOnly);
      FWriter = std::make_unique<QPdfWriter>(&FBuffer);
    }
    return *FWriter;
  }
  bool Usable() const override { return true; }
  QString DisplayName() const override { return QueueName(); }
  QString QueueName() const override { return QStringLiteral("blank"); }
  void SetJobTitle(const QString &) override {}
  TJobWatcher *JobWatcher() override { return &FWatcher; }
  // Drops the writer and closes the buffer, so the next Paged call starts a new document; it
  // always reports success.
  bool Finish(QString &) override
  {
    FWriter.reset();
    FBuffer.close();
    return true;
  }

private:
  TScriptedWatcher &FWatcher;
  QBuffer FBuffer;
  std::unique_ptr<QPdfWriter> FWriter;
};

// An accepted, known fate; completed means the print system says it printed, held means accepted
// but waiting, with the reason given.
TJobFate Fate(int id, bool completed = false, bool held = false, const QString &reason = {})
{
  TJobFate fate;
  fate.Known = true;
  fate.Accepted = true;
  fate.Completed = completed;
  fate.Held = held;
  fate.JobId = id;
  fate.Reason = reason;
  return fate;
}

// Known but not accepted, so it carries no job number.
TJobFate Refused(const QString &reason)
{
  TJobFate fate;
  fate.Known = true;
  fate.Reason = reason;
  return fate;
}

// A known queue state; a stopped or non-accepting queue, or one with Reasons, is what the rows use
// to block sending.
TQueueState Queue(bool stopped, bool accepting, const QString &message = {})
{
  TQueueState state;
  state.Known = true;
  state.Stopped = stopped;
  state.Accepting = accepting;
  state.Message = message;
  return state;
}

} // namespace

// These declarations let the types serve as QTest columns and be read back with QFETCH.
Q_DECLARE_METATYPE(TQueueState)
Q_DECLARE_METATYPE(TJobFate)
Q_DECLARE_METATYPE(TPrintFailure)

class TestPrintRun : public QObject
{
  Q_OBJECT

  TTestFolder FDir;
  TClassWorkbook FBook;
  TLayout FLayout;
  TFontSet FFonts;
  TCommonData FCommon;
  // Built once in initTestCase from the fixture workbook and shared by every test.
  std::unique_ptr<TClassPrint> FPrint;

private slots:
  void initTestCase()
  {
    // The fixture must have at least three pupils because every run prints pupils 0, 1 and 2.
    QCOMPARE(ReadClassWorkbook(QStringLiteral(ORNAVEL_FIXTURES "/class9.xlsx"), FBook).Problem,
             TClassImportProblem::None);
    QVERIFY(FBook.Pupils.size() >= 3);
    FLayout.DialogToLayout();
    FCommon.GraduationYear = QStringLiteral("13");
    FCommon.School1 = QStringLiteral("Загальноосвітня школа №5");
    FCommon.School2 = QStringLiteral("м. Житомира");
    FPrint = std::make_unique<TClassPrint>(
        TClassPrint{FLayout, FFonts, FCommon, 1, FBook.Pupils, FBook.SubjectNames, FBook.DpaSubjectNames});
  }

  void init() { QVERIFY(FDir.Init()); }
  void cleanup() { FDir.Cleanup(); }

  void run_data()
  {
    QTest::addColumn<QList<TQueueState>>("queues");
    QTest::addColumn<QList<TJobFate>>("fates");
    // How many jobs were sent to the queue.
    QTest::addColumn<int>("sent");
    // Positions (in the list passed to PrintPupils) of the pupils whose job was accepted and not
    // held; completed runs in parallel with this list.
    QTest::addColumn<QList<int>>("printed");
    QTest::addColumn<QList<bool>>("completed");
    // Index into fates of the job the queue held, or -1 when none was held.
    QTest::addColumn<int>("held");
    QTest::addColumn<TPrintFailure>("failure");
    QTest::addColumn<QStringList>("says");
    // What the status bar and the run's message count.
    QTest::addColumn<QString>("tally");
    // One ready state, which by the watcher's rule answers every question.
    const QList<TQueueState> ready{Queue(false, true)};
    // Running and accepting, but with a reason listed; the row shows that a reason alone keeps the
    // run from starting.
    TQueueState noPaper = Queue(false, true);
    noPaper.Reasons << QStringLiteral("у принтері закінчився папір");
    // Tally format traced: none reported printed out of 3, and all 3 counted as sent.
    QTest::newRow("jobs on their way") << ready << QList<TJobFate>{Fate(1), Fate(2), Fate(3)} << 3
                                       << QList<int>{0, 1, 2} << QList<bool>{false, false, false} << -1
                                       << TPrintFailure::None << QStringList()
                                       << QStringLiteral("Надруковано 0 із 3, надіслано на друк ще 3");
    // Jobs 1 and 3 completed: the tally counts 2 printed of 3 and the 1 left as sent.
    QTest::newRow("the print system says printed")
        << ready << QList<TJobFate>{Fate(1, true), Fate(2), Fate(3, true)} << 3 << QList<int>{0, 1, 2}
        << QList<bool>{true, false, true} << -1 << TPrintFailure::None << QStringList()
        << QStringLiteral("Надруковано 2 із 3, надіслано на друк ще 1");
    // An unknown queue state does not stop the run, and unknown fates count as sent but not
    // completed.
    QTest::newRow("nothing known of the queue nor the jobs")
        << QList<TQueueState>() << QList<TJobFate>{TJobFate(), TJobFate(), TJobFate()} << 3 << QList<int>{0, 1, 2}
        << QList<bool>{false, false, false} << -1 << TPrintFailure::None << QStringList()
        << QStringLiteral("Надруковано 0 із 3, надіслано на друк ще 3");
    // Stopped before the first job: no job is sent and the tally has no sent part; the message
    // quotes the queue's own message in parentheses.
    QTest::newRow("paused before the run")
        << QList<TQueueState>{Queue(true, true, QStringLiteral("Paused"))} << QList<TJobFate>() << 0 << QList<int>()
        << QList<bool>() << -1 << TPrintFailure::NotReady
        << QStringList{QStringLiteral("Принтер «blank» призупинено"), QStringLiteral("(Paused)"),
                       QStringLiteral("Додаток не надіслано.")}
        << QStringLiteral("Надруковано 0 із 3");
    QTest::newRow("out of paper before the run")
        << QList<TQueueState>{noPaper} << QList<TJobFate>() << 0 << QList<int>() << QList<bool>() << -1
        << TPrintFailure::NotReady << QStringList{QStringLiteral("не готовий: у принтері закінчився папір")}
        << QStringLiteral("Надруковано 0 із 3");
    // The second question finds the queue stopped, so only job 4 goes out and Fate(5) is never
    // used.
    QTest::newRow("paused during the run")
        << QList<TQueueState>{Queue(false, true), Queue(true, true)} << QList<TJobFate>{Fate(4), Fate(5)} << 1
        << QList<int>{0} << QList<bool>{false} << -1 << TPrintFailure::NotReady
        << QStringList{QStringLiteral("призупинено"), QStringLiteral("Додаток не надіслано.")}
        << QStringLiteral("Надруковано 0 із 3, надіслано на друк ще 1");
    // A queue that refuses jobs is asked all the same: it says no itself.
    QTest::newRow("refusing jobs") << QList<TQueueState>{Queue(false, false)}
                                   << QList<TJobFate>{Refused(
                                          QStringLiteral("Принтер не приймає завдань. (Destination \"blank\" is not "
                                                         "accepting jobs.)"))}
                                   << 1 << QList<int>() << QList<bool>() << -1 << TPrintFailure::Refused
                                   << QStringList{QStringLiteral("Принтер \"blank\" не прийняв завдання друку"),
                                                  QStringLiteral("Принтер не приймає завдань. (Destination")}
                                   << QStringLiteral("Надруковано 0 із 3");
    // Job 8 is held: two jobs went out, only pupil 0 counts as printed, HeldJobId must be 8, and
    // the third job is never sent; the tally still counts both as sent.
    QTest::newRow("held after the first job")
        << ready
        << QList<TJobFate>{Fate(7), Fate(8, false, true, QStringLiteral("Принтер «blank» призупинено.")), Fate(9)} << 2
        << QList<int>{0} << QList<bool>{false} << 1 << TPrintFailure::Held
        << QStringList{QStringLiteral("Принтер \"blank\" прийняв завдання друку, але не друкує"),
                       QStringLiteral("Принтер «blank» призупинено."), QStringLiteral("Завдання № 8 чекає в черзі")}
        << QStringLiteral("Надруковано 0 із 3, надіслано на друк ще 2");
    // The second job is refused, so the third is never sent; of the two sent, only the accepted
    // one counts in the tally.
    QTest::newRow("refused after the first job")
        << ready << QList<TJobFate>{Fate(7), Refused(QStringLiteral("Принтер не приймає завдань.")), Fate(9)} << 2
        << QList<int>{0} << QList<bool>{false} << -1 << TPrintFailure::Refused
        << QStringList{QStringLiteral("не прийняв завдання друку"), QStringLiteral("Принтер не приймає завдань.")}
        << QStringLiteral("Надруковано 0 із 3, надіслано на друк ще 1");
  }

  void run()
  {
    QFETCH(QList<TQueueState>, queues);
    QFETCH(QList<TJobFate>, fates);
    QFETCH(int, sent);
    QFETCH(QList<int>, printed);
    QFETCH(QList<bool>, completed);
    QFETCH(int, held);
    QFETCH(TPrintFailure, failure);
    QFETCH(QStringList, says);
    QFETCH(QString, tally);
    TScriptedWatcher watcher;
    watcher.Queues = queues;
    watcher.Fates = fates;
    TScriptedQueue device(watcher);
    // Runs pupils 0, 1 and 2, each as its own job, through the scripted queue.
    const TPupilRunResult run = PrintPupils(device, *FPrint, {0, 1, 2}, false);
    QCOMPARE(watcher.Jobs, sent);
    QCOMPARE(run.Printed, printed);
    QCOMPARE(run.Completed, completed);
    // CompletedCount must agree with the number of true values in Completed.
    QCOMPARE(run.CompletedCount(), int(completed.count(true)));
    QCOMPARE(run.Held, held);
    if (held >= 0)
      QCOMPARE(run.HeldJobId, fates.at(held).JobId);
    QCOMPARE(run.Failure.Failure, failure);
    // A message exists exactly when the row lists parts it must contain.
    QCOMPARE(run.Failure.Message.isEmpty(), says.isEmpty());
    for (const QString &part : says)
      QVERIFY2(run.Failure.Message.contains(part), qPrintable(run.Failure.Message));
    // The tally is built from the run's result with 3 as the total asked for.
    QCOMPARE(RunTally(run, 3), tally);
  }

  // A file is done once written: complete, with nobody to ask.
  void fileIsComplete()
  {
    TPdfFileDevice device(FDir.Path(QStringLiteral("class.pdf")));
    // Prints pupils 0 and 1 on both sides into class.pdf.
    const TPrintResult result = PrintDocument(device, FLayout, TClassPages(*FPrint, {0, 1}, TClassSides::Both, true));
    QVERIFY(result.Printed());
    QVERIFY(result.Completed);
  }

  // Jobs recorded as sent: those the print system now says printed are
  // marked printed; one still waiting, or one it no longer knows, stays sent.
  void sentJobsConfirmedLater()
  {
    TPrintRecord record;
    record.SetClass(FDir.Path(QStringLiteral("class.xlsx")), "hash");
    // Each entry gets only a Key and the fields set here; the side keeps its default, which is
    // what LastOf(..., false) later reads.
    const auto add = [&record](const QString &name, const QString &printer, int job, bool printed) {
      TRecordedPupil pupil;
      pupil.Key = name;
      TPrintEntry entry;
      entry.When = QDateTime(QDate(2013, 6, 20), QTime(10, 15));
      entry.Printer = printer;
      entry.JobId = job;
      entry.Printed = printed;
      record.Add(pupil, entry);
    };
    add(QStringLiteral("А"), QStringLiteral("blank"), 5, false);
    add(QStringLiteral("Б"), QStringLiteral("blank"), 6, false);
    add(QStringLiteral("В"), QStringLiteral("other"), 5, false);
    add(QStringLiteral("Г"), QStringLiteral("blank"), 7, true);
    // SentJobs lists (printer, job) pairs still unconfirmed in the order added; job 5 appears
    // twice because it is on two printers, and Г, already printed, is left out.
    QCOMPARE(record.SentJobs(), (QList<std::pair<QString, int>>{
                                    {QStringLiteral("blank"), 5}, {QStringLiteral("blank"), 6}, {"other", 5}}));

    TScriptedWatcher watcher;
    // blank#5 completed; blank#6 is known but still waiting; other#5 is absent, so FateOf gives a
    // default fate.
    watcher.Later.insert(QStringLiteral("blank#5"), Fate(5, true));
    watcher.Later.insert(QStringLiteral("blank#6"), Fate(6));
    // Returns how many jobs it marked printed: only blank#5 here.
    QCOMPARE(ConfirmSentJobs(record, watcher), 1);
    const auto printed = [&record](const QString &name) {
      TRecordedPupil pupil;
      pupil.Key = name;
      TPrintEntry entry;
      // True only when the pupil's latest spread entry exists and is marked printed.
      return record.LastOf(pupil, false, entry) && entry.Printed;
    };
    QVERIFY(printed(QStringLiteral("А")));
    QVERIFY(!printed(QStringLiteral("Б")));
    QVERIFY(!printed(QStringLiteral("В")));
    QCOMPARE(record.SentJobs().size(), 2);
    // A second pass marks nothing, since blank#6 and other#5 are still not reported completed.
    QCOMPARE(ConfirmSentJobs(record, watcher), 0);
  }
};

// QTEST_MAIN supplies main for this test class; the .moc include is needed because TestPrintRun is
// declared with Q_OBJECT in this .cpp.
QTEST_MAIN(TestPrintRun)
#include "tst_printrun.moc"
