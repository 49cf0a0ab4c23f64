// What CUPS says of a queue and of a job, read through the job watcher from a
// private CUPS server (TestCups.h): a queue that is idle, paused
// (cupsdisable), refusing jobs (cupsreject) or unknown, and a job that waits
// at a paused queue until it is enabled again and then prints.

#include "print/uJobWatcher.h"

#include "TestCups.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using TestCups::RunCups;
using TestCups::TRun;

class TestCupsQueue : public QObject
{
  Q_OBJECT

  TestCups::TServer FCups;

  /// Sends a line of text to the queue with lp; its job number (0 on failure).
  int SendWithLp(const QString &queue)
  {
    const QString file = FCups.Path(QStringLiteral("job.txt"));
    if (!TestCups::WriteFile(file, QStringLiteral("Орнавел 2012\n")))
      return 0;
    const TRun sent = RunCups(QStringLiteral("lp"), {QStringLiteral("-d"), queue, file});
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("request id is \\S+-(\\d+)")).match(sent.Output);
    if (sent.ExitCode != 0 || !id.hasMatch())
      qWarning("lp: %s", qPrintable(sent.Output));
    return id.hasMatch() ? id.captured(1).toInt() : 0;
  }

private slots:
  void initTestCase()
  {
    bool skip = false;
    const QString failed = FCups.Start({QStringLiteral("blank")}, skip);
    if (skip)
      QSKIP(qPrintable(failed));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
  }

  void cleanupTestCase() { FCups.Stop(); }

  // The state of the queue as cupsdisable and cupsreject leave it; each
  // row starts from an enabled queue that accepts jobs.
  void queueState_data()
  {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("idle") << QString() << QStringList() << true << false << true << QStringList();
    QTest::newRow("paused") << QStringLiteral("cupsdisable") << QStringList{QStringLiteral("blank")} << false << true
                            << true
                            << QStringList{QStringLiteral("Принтер «blank» призупинено"),
                                           QStringLiteral("лишаться в черзі")};
    QTest::newRow("paused with a reason")
        << QStringLiteral("cupsdisable") << QStringList{QStringLiteral("-r"), QStringLiteral("Немає бланків"), "blank"}
        << false << true << true << QStringList{QStringLiteral("призупинено"), QStringLiteral("(Немає бланків)")};
    QTest::newRow("refusing jobs") << QStringLiteral("cupsreject")
                                   << QStringList{QStringLiteral("-r"), QStringLiteral("out of blanks"), "blank"}
                                   << false << false << false
                                   << QStringList{QStringLiteral("Принтер «blank» не приймає завдань"),
                                                  QStringLiteral("(out of blanks)")};
  }

  void queueState()
  {
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(bool, ready);
    QFETCH(bool, stopped);
    QFETCH(bool, accepting);
    QFETCH(QStringList, says);
    QCOMPARE(RunCups(QStringLiteral("cupsenable"), {QStringLiteral("blank")}).ExitCode, 0);
    QCOMPARE(RunCups(QStringLiteral("cupsaccept"), {QStringLiteral("blank")}).ExitCode, 0);
    if (!tool.isEmpty()) {
      const TRun changed = RunCups(tool, arguments);
      QVERIFY2(changed.ExitCode == 0, qPrintable(changed.Output));
    }
    const TQueueState state = QueueStateOf(QStringLiteral("blank"));
    QVERIFY(state.Known);
    QCOMPARE(state.Ready(), ready);
    QCOMPARE(state.Stopped, stopped);
    QCOMPARE(state.Accepting, accepting);
    const QString text = state.Text(QStringLiteral("blank"));
    QCOMPARE(text.isEmpty(), says.isEmpty());
    for (const QString &part : says)
      QVERIFY2(text.contains(part), qPrintable(text));
    QCOMPARE(RunCups(QStringLiteral("cupsenable"), {QStringLiteral("blank")}).ExitCode, 0);
    QCOMPARE(RunCups(QStringLiteral("cupsaccept"), {QStringLiteral("blank")}).ExitCode, 0);
  }

  void unknownQueue()
  {
    const TQueueState state = QueueStateOf(QStringLiteral("nosuchqueue"));
    QVERIFY(state.Known);
    QVERIFY(!state.Ready());
    QVERIFY2(state.Text(QStringLiteral("nosuchqueue")).contains(QStringLiteral("не знає такого принтера")),
             qPrintable(state.Text(QStringLiteral("nosuchqueue"))));
  }

  // A job sent to a paused queue is taken and held, not printed; enabled
  // again, the queue prints it and the print system says so.
  void jobHeldThenPrinted()
  {
    QCOMPARE(RunCups(QStringLiteral("cupsdisable"), {QStringLiteral("blank")}).ExitCode, 0);
    const int job = SendWithLp(QStringLiteral("blank"));
    QVERIFY(job > 0);
    const std::unique_ptr<TJobWatcher> watcher = SystemJobWatcher();
    QVERIFY(watcher);
    TJobFate fate = watcher->FateOf(QStringLiteral("blank"), job);
    QVERIFY(fate.Known);
    QVERIFY(fate.Accepted);
    QVERIFY(fate.Held);
    QVERIFY(!fate.Completed);
    QVERIFY2(fate.Reason.contains(QStringLiteral("призупинено")), qPrintable(fate.Reason));

    QCOMPARE(RunCups(QStringLiteral("cupsenable"), {QStringLiteral("blank")}).ExitCode, 0);
    QElapsedTimer waited;
    waited.start();
    while (!(fate = watcher->FateOf(QStringLiteral("blank"), job)).Completed && waited.elapsed() < 60000)
      QThread::msleep(50);
    QVERIFY2(fate.Completed, qPrintable(fate.Reason));
    QVERIFY(fate.Accepted);
    QVERIFY(!fate.Held);
    // A number the queue never gave is not known.
    QVERIFY(!watcher->FateOf(QStringLiteral("blank"), job + 1000).Known);
  }
};

QTEST_GUILESS_MAIN(TestCupsQueue)
#include "tst_cupsqueue.moc"
