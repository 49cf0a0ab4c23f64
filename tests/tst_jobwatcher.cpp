// What the print system says, in the user's words: its reasons for refusing
// a job, and the state of a queue before a run (stopped, refusing jobs, out
// of paper) as CUPS gives it.

#include "print/uJobWatcher.h"

#include <QtTest>

// Data-driven QtTest cases for PrintSystemReasonText, CupsQueueState and a default-constructed
// TQueueState. Each slot ending in _data only builds rows, and QtTest runs the slot of the same
// name without _data once per row.
class TestJobWatcher : public QObject
{
  Q_OBJECT

private slots:
  // A known reason is said in Ukrainian, the print system's own words
  // follow as a detail; an unknown one is still introduced in Ukrainian.
  void reasonText_data()
  {
    // Each row pairs the raw reason from the print system with the exact string the user must see.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    // A recognised English reason becomes a fixed Ukrainian sentence, then a space, then the
    // original in parentheses. Different wordings of one cause share a sentence: "The printer or
    // class does not exist." and "Not Found" both give the same one.
    QTest::newRow("not accepting jobs")
        << QStringLiteral("Destination \"blank\" is not accepting jobs.")
        << QStringLiteral("Принтер не приймає завдань. (Destination \"blank\" is not accepting jobs.)");
    QTest::newRow("quota") << QStringLiteral("Quota limit reached.")
                           << QStringLiteral("Вичерпано квоту друку. (Quota limit reached.)");
    QTest::newRow("unknown destination")
        << QStringLiteral("The printer or class does not exist.")
        << QStringLiteral("Система друку не знає такого принтера. (The printer or class does not exist.)");
    QTest::newRow("not found") << QStringLiteral("Not Found")
                               << QStringLiteral("Система друку не знає такого принтера. (Not Found)");
    QTest::newRow("not authorized") << QStringLiteral("Unauthorized")
                                    << QStringLiteral("Немає дозволу друкувати на цьому принтері. (Unauthorized)");
    QTest::newRow("forbidden") << QStringLiteral("Forbidden")
                               << QStringLiteral("Немає дозволу друкувати на цьому принтері. (Forbidden)");
    QTest::newRow("paused") << QStringLiteral("Printer \"blank\" is paused.")
                            << QStringLiteral("Принтер призупинено. (Printer \"blank\" is paused.)");
    QTest::newRow("stopped") << QStringLiteral("The printer is stopped")
                             << QStringLiteral("Принтер призупинено. (The printer is stopped)");
    QTest::newRow("out of paper") << QStringLiteral("Out of paper!")
                                  << QStringLiteral("У принтері закінчився папір. (Out of paper!)");
    QTest::newRow("offline") << QStringLiteral("The printer is offline.")
                             << QStringLiteral("Принтер не на зв'язку. (The printer is offline.)");
    QTest::newRow("print system down") << QStringLiteral("Connection refused")
                                       << QStringLiteral("Система друку не відповідає. (Connection refused)");
    QTest::newRow("too many jobs") << QStringLiteral("Too many active jobs.")
                                   << QStringLiteral("У черзі забагато завдань. (Too many active jobs.)");
    // An unrecognised reason still gets a generic Ukrainian opening, with the raw text in
    // parentheses after it.
    QTest::newRow("unknown words") << QStringLiteral("client-error-gone")
                                   << QStringLiteral("Система друку відмовила. (client-error-gone)");
    // Text already in Ukrainian comes back unchanged, with no opening and no parenthesised copy.
    QTest::newRow("already Ukrainian") << QStringLiteral("Немає бланків у лотку")
                                       << QStringLiteral("Немає бланків у лотку");
    // A null reason gives a null result, not the generic opening.
    QTest::newRow("nothing said") << QString() << QString();
  }

  void reasonText()
  {
    QFETCH(QString, reason);
    QFETCH(QString, text);
    QCOMPARE(PrintSystemReasonText(reason), text);
  }

  // A CUPS queue by its printer-state (3 idle, 4 processing, 5 stopped),
  // printer-is-accepting-jobs, printer-state-reasons and
  // printer-state-message.
  void cupsQueueState_data()
  {
    // The state column holds the raw printer-state integer. The ready, stopped and holds columns
    // are what TQueueState must report for that row.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("stopped");
    // It would take a job and keep it unprinted.
    QTest::addColumn<bool>("holds");
    // Parts the user's text must hold (none when ready).
    QTest::addColumn<QStringList>("says");
    // "none" is the reason keyword for a queue with nothing wrong, and these rows show it counts
    // as no problem.
    const QStringList none{QStringLiteral("none")};
    QTest::newRow("idle") << 3 << true << none << QString() << true << false << false << QStringList();
    QTest::newRow("printing") << 4 << true << none << QString() << true << false << false << QStringList();
    // A keyword ending in -warning or -report leaves the queue ready and produces no text.
    QTest::newRow("a warning is no stop") << 3 << true << QStringList{QStringLiteral("media-low-warning")} << QString()
                                          << true << false << false << QStringList();
    QTest::newRow("a report is no stop") << 4 << true << QStringList{QStringLiteral("toner-low-report")} << QString()
                                         << true << false << false << QStringList();
    // A stopped queue that still accepts jobs holds them. The text names the queue in «», says
    // jobs stay in the queue, and ends with the print system's message in parentheses.
    QTest::newRow("paused by cupsdisable")
        << 5 << true << QStringList{QStringLiteral("paused")} << QStringLiteral("Paused") << false << true << true
        << QStringList{QStringLiteral("Принтер «blank» призупинено"), QStringLiteral("лишаться в черзі"),
                       QStringLiteral("(Paused)")};
    // A queue that refuses jobs is not ready, yet it neither counts as stopped nor holds, because
    // it takes no job at all.
    QTest::newRow("refusing jobs") << 3 << false << none << QStringLiteral("out of blanks") << false << false << false
                                   << QStringList{QStringLiteral("Принтер «blank» не приймає завдань"),
                                                  QStringLiteral("(out of blanks)")};
    // Two keywords together: the paper-out error and the pause both appear in the text, and the
    // check at the end of cupsQueueState allows the paper phrase only once.
    QTest::newRow("out of paper") << 5 << true
                                  << QStringList{QStringLiteral("media-empty-error"), QStringLiteral("paused")}
                                  << QString() << false << true << true
                                  << QStringList{QStringLiteral("у принтері закінчився папір"),
                                                 QStringLiteral("призупинено")};
    // "offline-report" is only a report, so the queue stays ready. Bare "offline" makes it not
    // ready and holding, although the state is still 3 and the queue is not stopped.
    QTest::newRow("offline, still idle") << 3 << true << QStringList{QStringLiteral("offline-report")} << QString()
                                         << true << false << false << QStringList();
    QTest::newRow("offline") << 3 << true << QStringList{QStringLiteral("offline")} << QString() << false << false
                             << true
                             << QStringList{QStringLiteral("Принтер «blank» не готовий"),
                                            QStringLiteral("принтер не на зв'язку")};
    // Stopped and refusing does not hold, since no job gets in; the text still mentions both
    // conditions.
    QTest::newRow("stopped and refusing")
        << 5 << false << QStringList{QStringLiteral("paused")} << QString() << false << true << false
        << QStringList{QStringLiteral("призупинено"), QStringLiteral("не приймає завдань")};
    // A keyword the program does not know: the print system's message says it.
    QTest::newRow("unknown reason of a stopped queue")
        << 5 << true << QStringList{QStringLiteral("cups-missing-filter-error")} << QStringLiteral("Filter failed")
        << false << true << true << QStringList{QStringLiteral("призупинено"), QStringLiteral("(Filter failed)")};
  }

  void cupsQueueState()
  {
    QFETCH(int, state);
    QFETCH(bool, accepting);
    QFETCH(QStringList, reasons);
    QFETCH(QString, message);
    QFETCH(bool, ready);
    QFETCH(bool, stopped);
    QFETCH(bool, holds);
    QFETCH(QStringList, says);
    // Every row must come out Known, unlike a default-constructed TQueueState.
    const TQueueState queue = CupsQueueState(state, accepting, reasons, message);
    QVERIFY(queue.Known);
    QCOMPARE(queue.Ready(), ready);
    QCOMPARE(queue.Stopped, stopped);
    QCOMPARE(queue.Holds(), holds);
    // "blank" is the queue name placed into the text; the rows expect it inside «».
    const QString text = queue.Text(QStringLiteral("blank"));
    // The text is empty exactly when the row expects nothing, so a ready queue produces no text.
    QCOMPARE(text.isEmpty(), says.isEmpty());
    for (const QString &part : says)
      QVERIFY2(text.contains(part), qPrintable(text));
    // If "папір" occurs anywhere in the text, the full paper-out phrase must occur exactly once;
    // otherwise it must not occur at all.
    QCOMPARE(text.count(QStringLiteral("закінчився папір")), text.contains(QStringLiteral("папір")) ? 1 : 0);
  }

  // Nothing known of a queue holds no run back.
  void unknownQueueIsNoObstacle()
  {
    // Built without CupsQueueState, so nothing is known about the queue.
    const TQueueState unknown;
    QVERIFY(!unknown.Known);
    QVERIFY(unknown.Ready());
    QVERIFY(!unknown.Holds());
    QCOMPARE(unknown.Text(QStringLiteral("blank")), QString());
  }
};

// Runs under a core application, so these tests need no display.
QTEST_GUILESS_MAIN(TestJobWatcher)
#include "tst_jobwatcher.moc"
