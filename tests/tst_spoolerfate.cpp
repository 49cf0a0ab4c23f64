// The fate of a print job by what the Windows spooler says of the printer and
// of the job: which states leave the blank unprinted, and what the user is
// told of the job left waiting in the queue; and the state of a printer's
// queue before a run.

#include "print/uJobWatcher.h"

#include <QtTest>

// Feeds hand-built TSpoolerState values to SpoolerJobFate and SpoolerQueueState and checks the
// verdicts they give. The helpers in the anonymous namespace build the states: Printer marks the
// printer as known with given status and attribute bits, Job puts a found job numbered 17 on top
// of that, and WorkingOffline adds an attribute bit to a spooling job. Each _data slot lists rows
// of a state and the expected fields, and the matching slot fetches one row, computes the verdict
// and compares it field by field. Message texts are checked only for the parts they must contain.
// The Q_DECLARE_METATYPE line lets TSpoolerState be a test column.
Q_DECLARE_METATYPE(TSpoolerState)

namespace {

// JobFound stays at its default here, so a state built by this alone has no job 17. The "job
// already gone" row reads that as completed, with job id 0.
TSpoolerState Printer(quint32 status, quint32 attributes = 0)
{
  TSpoolerState state;
  state.PrinterKnown = true;
  state.PrinterStatus = status;
  state.PrinterAttributes = attributes;
  return state;
}

// Job 17 is the number every expected reason names as "№ 17". The printer status defaults to 0, so
// a job row shows only the job's own bits unless a printer bit is passed as well.
TSpoolerState Job(quint32 jobStatus, quint32 printerStatus = 0)
{
  TSpoolerState state = Printer(printerStatus);
  state.JobFound = true;
  state.JobId = 17;
  state.JobStatus = jobStatus;
  return state;
}

// 0x400 goes into the attributes, not the status. The "job printing, printer busy" row puts 0x400
// in the printer status and expects no hold, and the job status 0x8 alone is the "job spooling"
// row, which is not held either. So the hold here can come only from the attribute field.
TSpoolerState WorkingOffline()
{
  TSpoolerState state = Job(0x8);
  state.PrinterAttributes = 0x400;
  return state;
}

} // namespace

class TSpoolerFateTest : public QObject
{
  Q_OBJECT

private slots:
  void fate_data()
  {
    QTest::addColumn<TSpoolerState>("state");
    // Known is false only for a default-built state; every other row sets PrinterKnown through
    // Printer.
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("accepted");
    // The queue took the job but holds it: sent, not printed.
    QTest::addColumn<bool>("held");
    // Gone from the queue: the spooler keeps no finished jobs.
    QTest::addColumn<bool>("completed");
    // jobId is 0 when no job was found and 17 otherwise, as Job sets it.
    QTest::addColumn<int>("jobId");
    // Parts the reason must hold; the job waiting is named when it may
    // still print.
    QTest::addColumn<QStringList>("reason");

    // These are the two parts each held row adds after its own cause. Deleted and failed jobs
    // leave them out, as those jobs will not print.
    const QStringList waits{QStringLiteral("Завдання № 17 лишилося в черзі Windows"),
                            QStringLiteral("видаліть завдання з черги")};
    // A default state gives nothing known and an empty list of parts, so the test demands an empty
    // Reason here.
    QTest::newRow("spooler silent") << TSpoolerState() << false << false << false << false << 0 << QStringList();
    QTest::newRow("job already gone to the printer")
        << Printer(0) << true << true << false << true << 0 << QStringList();
    QTest::newRow("job spooling") << Job(0x8) << true << true << false << false << 17 << QStringList();
    QTest::newRow("job printing, printer busy")
        << Job(0x10, 0x400 | 0x200) << true << true << false << false << 17 << QStringList();
    // Not every printer bit stops a job: this toner bit, like the busy bits above, leaves the job
    // accepted and not held.
    QTest::newRow("toner low is no stop")
        << Job(0x10, 0x20000) << true << true << false << false << 17 << QStringList();
    QTest::newRow("job deleted") << Job(0x100) << true << false << false << false << 17
                                 << QStringList{QStringLiteral("завдання № 17 видалено з черги Windows")};
    QTest::newRow("job being deleted") << Job(0x4) << true << false << false << false << 17
                                       << QStringList{QStringLiteral("видалено")};
    QTest::newRow("job in error") << Job(0x2) << true << false << false << false << 17
                                  << QStringList{QStringLiteral("завдання № 17 у черзі Windows має помилку")};
    // A blocked job shares the error wording and is refused, not held.
    QTest::newRow("driver blocked the job")
        << Job(0x200) << true << false << false << false << 17 << QStringList{"має помилку"};
    QTest::newRow("printer offline") << Job(0, 0x80) << true << true << true << false << 17
                                     << QStringList{QStringLiteral("принтер не на зв'язку")} + waits;
    QTest::newRow("printer out of paper") << Job(0, 0x10) << true << true << true << false << 17
                                          << QStringList{QStringLiteral("у принтері закінчився папір")} + waits;
    QTest::newRow("printer paused") << Job(0, 0x1) << true << true << true << false << 17
                                    << QStringList{QStringLiteral("принтер призупинено")} + waits;
    QTest::newRow("set to work offline") << WorkingOffline() << true << true << true << false << 17
                                         << QStringList{"автономний режим"} + waits;
    QTest::newRow("job paused") << Job(0x1) << true << true << true << false << 17
                                << QStringList{QStringLiteral("завдання призупинено")} + waits;
    // The same cause from the job and the printer is said once.
    QTest::newRow("paper out twice, jam")
        << Job(0x40, 0x10 | 0x8) << true << true << true << false << 17
        << QStringList{QStringLiteral("у принтері закінчився папір; у принтері застряг папір")};
  }

  void fate()
  {
    QFETCH(TSpoolerState, state);
    QFETCH(bool, known);
    QFETCH(bool, accepted);
    QFETCH(bool, held);
    QFETCH(bool, completed);
    QFETCH(int, jobId);
    QFETCH(QStringList, reason);

    const TJobFate fate = SpoolerJobFate(state);
    QCOMPARE(fate.Known, known);
    QCOMPARE(fate.Accepted, accepted);
    QCOMPARE(fate.Held, held);
    QCOMPARE(fate.Completed, completed);
    QCOMPARE(fate.JobId, jobId);
    // Comparing emptiness makes a row with no parts demand an empty Reason. A row with parts only
    // needs each part somewhere in the text, in any order.
    QCOMPARE(fate.Reason.isEmpty(), reason.isEmpty());
    for (const QString &part : reason)
      QVERIFY2(fate.Reason.contains(part), qPrintable(fate.Reason));
    // This backs the "paper out twice" row, where the job and the printer both report paper out
    // and the cause must appear once.
    if (fate.Reason.contains(QStringLiteral("закінчився папір")))
      QCOMPARE(fate.Reason.count(QStringLiteral("закінчився папір")), 1);
  }

  // The printer's queue before a run, by the printer's status bits and
  // attributes.
  void queueState_data()
  {
    QTest::addColumn<TSpoolerState>("state");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QStringList>("says");
    // With nothing known, the queue still counts as ready and not stopped, so silence from the
    // spooler does not block a run.
    QTest::newRow("spooler silent") << TSpoolerState() << false << true << false << QStringList();
    QTest::newRow("idle") << Printer(0) << true << true << false << QStringList();
    QTest::newRow("busy printing, toner low") << Printer(0x400 | 0x20000) << true << true << false << QStringList();
    // Only the paused rows set Stopped; out of paper, offline and working offline are not ready
    // but not stopped. The printer name passed to Text appears in the message.
    QTest::newRow("paused") << Printer(0x1) << true << false << true
                            << QStringList{QStringLiteral("Принтер «blank» призупинено."),
                                           QStringLiteral("лишаться в черзі")};
    QTest::newRow("out of paper") << Printer(0x10) << true << false << false
                                  << QStringList{QStringLiteral("не готовий: у принтері закінчився папір")};
    QTest::newRow("offline") << Printer(0x80) << true << false << false
                             << QStringList{QStringLiteral("принтер не на зв'язку")};
    // When the printer is paused and has another fault, the text gives the pause and then the
    // fault after a colon.
    QTest::newRow("paused with the door open")
        << Printer(0x1 | 0x400000) << true << false << true
        << QStringList{QStringLiteral("призупинено: у принтері відкрита кришка")};
    QTest::newRow("set to work offline") << Printer(0, 0x400) << true << false << false
                                         << QStringList{QStringLiteral("автономний режим")};
  }

  void queueState()
  {
    QFETCH(TSpoolerState, state);
    QFETCH(bool, known);
    QFETCH(bool, ready);
    QFETCH(bool, stopped);
    QFETCH(QStringList, says);
    const TQueueState queue = SpoolerQueueState(state);
    QCOMPARE(queue.Known, known);
    QCOMPARE(queue.Ready(), ready);
    QCOMPARE(queue.Stopped, stopped);
    // The spooler takes every job: a printer that is not ready holds them.
    QCOMPARE(queue.Holds(), !ready);
    // "blank" is the printer name, and the paused row expects it inside the quotes.
    const QString text = queue.Text(QStringLiteral("blank"));
    QCOMPARE(text.isEmpty(), says.isEmpty());
    for (const QString &part : says)
      QVERIFY2(text.contains(part), qPrintable(text));
  }
};

// Runs the slots with a core application only, as nothing here needs widgets.
QTEST_GUILESS_MAIN(TSpoolerFateTest)
#include "tst_spoolerfate.moc"
