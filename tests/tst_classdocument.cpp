// The class document: each change said once by its signal (and nothing said
// when nothing changed), the layout's edits as undo steps, and "modified" as
// the undo stack's distance from the saved state.

#include "print/uClassDocument.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

TClassWorkbook ClassOf(int grade, const QStringList &names)
{
  TClassWorkbook book;
  book.Grade = grade;
  book.SubjectNames = {QStringLiteral("Українська мова")};
  for (const QString &name : names) {
    TPupil pupil;
    pupil.FIO = name;
    book.Pupils << pupil;
  }
  return book;
}

using TChange = std::function<void(TClassDocument &)>;

/// Moves the series line by `mm` to the right, as a drag does.
void MoveSeriaLine(TClassDocument &document, int mm)
{
  // The line is moved in place first, and LayoutEdited is called afterwards under the step's name.
  // The tests expect a real move to become one undo step with one layoutChanged signal, and a zero
  // move to give neither.
  TLayoutLine *line = document.Layout().Line(TLayoutItem::SeriaLine);
  line->SetX(line->X() + mm);
  document.LayoutEdited(QStringLiteral("Переміщення лінії"));
}

qint32 SeriaX(const TClassDocument &document)
{
  return document.Layout().Line(TLayoutItem::SeriaLine)->X();
}

} // namespace

// QTest::addColumn and QFETCH can only carry a type known to the meta-type system, so the
// std::function alias must be declared here.
Q_DECLARE_METATYPE(TChange)

class TestClassDocument : public QObject
{
  Q_OBJECT

private slots:
  // Each row runs `prepare` on a fresh document and then `change`, and expects `signal` to be
  // emitted exactly `times` times by `change` alone. A count of 0 checks that setting a value the
  // document already holds stays silent.
  void eachChangeSaysSo_data()
  {
    QTest::addColumn<TChange>("prepare");
    QTest::addColumn<TChange>("change");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("times");

    const TChange nothing = [](TClassDocument &) {};
    // After this, a 9th grade class of two pupils is loaded, and pupil 0 is current and selected,
    // as classTakenOver shows. Rows built on it compare against that state.
    const TChange twoPupils = [](TClassDocument &d) {
      d.SetClass(ClassOf(9, {QStringLiteral("Гончаренко Остап"), QStringLiteral("Залізний Андрій")}), "class.xls");
    };
    QTest::newRow("another class") << nothing << twoPupils << QByteArray(SIGNAL(classChanged())) << 1;
    // A fresh document is 9th grade, as the "the grade it has" row shows. Loading an 11th grade
    // class therefore turns the grade once.
    QTest::newRow("an 11th grade class turns the grade")
        << nothing << TChange([](TClassDocument &d) { d.SetClass(ClassOf(11, {QStringLiteral("Я")}), "c.xls"); })
        << QByteArray(SIGNAL(gradeChanged(TGrade))) << 1;
    QTest::newRow("another pupil") << twoPupils << TChange([](TClassDocument &d) { d.SetCurrentPupil(1); })
                                   << QByteArray(SIGNAL(pupilChanged(int))) << 1;
    // Pupil 0 is already current after SetClass, so choosing it again must emit nothing.
    QTest::newRow("the same pupil again") << twoPupils << TChange([](TClassDocument &d) { d.SetCurrentPupil(0); })
                                          << QByteArray(SIGNAL(pupilChanged(int))) << 0;
    // Index 7 is past the two pupils, so the current pupil becomes none (-1). That differs from
    // pupil 0 and is said once.
    QTest::newRow("a pupil that is not there is none")
        << twoPupils << TChange([](TClassDocument &d) { d.SetCurrentPupil(7); })
        << QByteArray(SIGNAL(pupilChanged(int))) << 1;
    QTest::newRow("a pupil's free lines")
        << twoPupils << TChange([](TClassDocument &d) { d.SetDpaMarks(1, {QStringLiteral("Математика")}); })
        << QByteArray(SIGNAL(marksChanged(int))) << 1;
    // The pupils from ClassOf carry no free lines, so an empty list for pupil 1 changes nothing.
    QTest::newRow("the same free lines") << twoPupils << TChange([](TClassDocument &d) { d.SetDpaMarks(1, {}); })
                                         << QByteArray(SIGNAL(marksChanged(int))) << 0;
    QTest::newRow("the extra rows") << nothing << TChange([](TClassDocument &d) { d.SetExtraRows(true, false); })
                                    << QByteArray(SIGNAL(extraRowsChanged())) << 1;
    // The issue date and the back side's gender are both reported through backDataChanged rather
    // than a signal of their own.
    QTest::newRow("the issue date") << nothing << TChange([](TClassDocument &d) { d.SetIssueDate(QDate(2026, 6, 30)); })
                                    << QByteArray(SIGNAL(backDataChanged())) << 1;
    QTest::newRow("the back side's gender") << nothing << TChange([](TClassDocument &d) { d.SetBackGenderIndex(1); })
                                            << QByteArray(SIGNAL(backDataChanged())) << 1;
    QTest::newRow("a selection") << twoPupils << TChange([](TClassDocument &d) {
      // The selection is {0} after SetClass, so {1, 0} is a different set of pupils.
      d.SetSelection({1, 0});
    }) << QByteArray(SIGNAL(selectionChanged()))
                                 << 1;
    QTest::newRow("the same selection, other order, rows not there") << twoPupils << TChange([](TClassDocument &d) {
      // Duplicates and the missing row 5 are expected to drop out, leaving {0}. The order is not
      // expected to matter either, so this equals the current selection and emits nothing.
      d.SetSelection({0, 0, 5});
    }) << QByteArray(SIGNAL(selectionChanged())) << 0;
    QTest::newRow("the 11th grade") << nothing << TChange([](TClassDocument &d) { d.SetGrade(TGrade::Eleventh); })
                                    << QByteArray(SIGNAL(gradeChanged(TGrade))) << 1;
    QTest::newRow("the grade it has") << nothing << TChange([](TClassDocument &d) { d.SetGrade(TGrade::Ninth); })
                                      << QByteArray(SIGNAL(gradeChanged(TGrade))) << 0;
    // A fresh document shows the front side, so asking for the back is a change and asking for the
    // front is not.
    QTest::newRow("the back side") << nothing << TChange([](TClassDocument &d) { d.SetBackSideShown(true); })
                                   << QByteArray(SIGNAL(sideChanged(bool))) << 1;
    QTest::newRow("the side shown already") << nothing << TChange([](TClassDocument &d) { d.SetBackSideShown(false); })
                                            << QByteArray(SIGNAL(sideChanged(bool))) << 0;
    QTest::newRow("a moved line") << nothing << TChange([](TClassDocument &d) { MoveSeriaLine(d, 3); })
                                  << QByteArray(SIGNAL(layoutChanged())) << 1;
    QTest::newRow("an edit that changed nothing") << nothing << TChange([](TClassDocument &d) { MoveSeriaLine(d, 0); })
                                                  << QByteArray(SIGNAL(layoutChanged())) << 0;
    QTest::newRow("the fonts") << nothing << TChange([](TClassDocument &d) { d.SetFonts(TFontSet()); })
                               << QByteArray(SIGNAL(fontsChanged())) << 1;
    QTest::newRow("the common data") << nothing << TChange([](TClassDocument &d) {
      TCommonData data;
      data.GraduationYear = QStringLiteral("26");
      d.SetCommonData(data);
    }) << QByteArray(SIGNAL(commonDataChanged()))
                                     << 1;
    QTest::newRow("the back data") << nothing << TChange([](TClassDocument &d) {
      TBackData data;
      data.Director = QStringLiteral("Коваль М. П.");
      d.SetBackData(data);
    }) << QByteArray(SIGNAL(backDataChanged()))
                                   << 1;
  }
  // The spy is attached after `prepare`, so signals from setting up the class are not counted.
  void eachChangeSaysSo()
  {
    QFETCH(TChange, prepare);
    QFETCH(TChange, change);
    QFETCH(QByteArray, signal);
    QFETCH(int, times);
    TClassDocument document;
    prepare(document);
    // The signature string comes from the SIGNAL macro, whose marker prefix the const char* form
    // of QSignalSpy requires.
    QSignalSpy spy(&document, signal.constData());
    change(document);
    QCOMPARE(spy.count(), times);
  }

  void classTakenOver()
  {
    TClassDocument document;
    QVERIFY(!document.HasClass());
    QVERIFY(!document.SelectedPupil());
    document.SetClass(ClassOf(11, {QStringLiteral("Гончаренко Остап"), QStringLiteral("Залізний Андрій")}),
                      QStringLiteral("/школа/11-А.xlsx"));
    QCOMPARE(document.Grade(), TGrade::Eleventh);
    // The grade index of the 11th grade is 2.
    QCOMPARE(GradeIndex(document.Grade()), 2);
    QCOMPARE(document.CurrentPupil(), 0);
    QCOMPARE(document.Selection(), QList<int>{0});
    QCOMPARE(document.SelectedPupil()->FIO, QStringLiteral("Гончаренко Остап"));
    QCOMPARE(document.WorkbookPath(), QStringLiteral("/школа/11-А.xlsx"));
    // With two pupils, index 5 leaves no current pupil, and SelectedPupil then returns null.
    document.SetCurrentPupil(5);
    QCOMPARE(document.CurrentPupil(), -1);
    QVERIFY(!document.SelectedPupil());
  }

  void undoRedoAndSavedState_data()
  {
    // Steps: m = move the line 2 mm, u = undo, r = redo, s = save.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("moved");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<bool>("canRedo");

    QTest::newRow("nothing yet") << "" << 0 << false << false << false;
    QTest::newRow("a move") << "m" << 2 << true << true << false;
    // The saved state is the empty stack, so undoing the only move returns to it. The document is
    // then unmodified, with only a redo left.
    QTest::newRow("a move undone is the saved layout again") << "mu" << 0 << false << false << true;
    QTest::newRow("redone") << "mur" << 2 << true << true << false;
    QTest::newRow("two moves, one undone") << "mmu" << 2 << true << true << true;
    QTest::newRow("saved") << "ms" << 2 << false << true << false;
    // Saving marks one step as the saved point. Undoing it moves the stack away from that point,
    // so the document counts as modified although the line is back at its start.
    QTest::newRow("undone after saving differs from the saved layout") << "msu" << 0 << true << false << true;
    QTest::newRow("undone after saving, then redone") << "msur" << 2 << false << true << false;
    // A new edit after an undo discards the undone step, so nothing is left to redo.
    QTest::newRow("a new move drops what was undone") << "mum" << 2 << true << true << false;
    // Undo on an empty stack does nothing and must not mark the document modified.
    QTest::newRow("undo with nothing to undo") << "u" << 0 << false << false << false;
  }
  void undoRedoAndSavedState()
  {
    QFETCH(QString, steps);
    QFETCH(int, moved);
    QFETCH(bool, modified);
    QFETCH(bool, canUndo);
    QFETCH(bool, canRedo);
    TClassDocument document;
    // Positions are compared as offsets from the default layout, so the test does not depend on
    // where the series line starts.
    const qint32 start = SeriaX(document);
    QSignalSpy modifiedSpy(&document, &TClassDocument::modifiedChanged);
    // Any character other than m, u or r is taken as a save.
    for (const QChar step : steps) {
      if (step == QLatin1Char('m'))
        MoveSeriaLine(document, 2);
      else if (step == QLatin1Char('u'))
        document.UndoStack().undo();
      else if (step == QLatin1Char('r'))
        document.UndoStack().redo();
      else
        document.MarkLayoutSaved();
    }
    QCOMPARE(SeriaX(document) - start, moved);
    QCOMPARE(document.LayoutModified(), modified);
    QCOMPARE(document.UndoStack().canUndo(), canUndo);
    QCOMPARE(document.UndoStack().canRedo(), canRedo);
    // The last word of the signal is the state.
    if (!modifiedSpy.isEmpty())
      QCOMPARE(modifiedSpy.constLast().at(0).toBool(), modified);
    else
      QVERIFY(!modified);
  }

  // Undo restores the lines and the values derived from them, such as the name column's centre.
  // The layout file name is left as it was.
  void undoGivesBackTheDerivedLinesNotTheFile()
  {
    TClassDocument document;
    TLayout &layout = document.Layout();
    const qint32 fioCentre = layout.FioCentreX();
    layout.SetLayoutFileName(QStringLiteral("/макети/школа.blf"));
    // Moving the first name line by 10 mm shifts FioCentreX, which is derived from it. The file
    // name set just before is not part of the undo step.
    layout.Line(TLayoutItem::Fio1Line)->SetX(layout.Line(TLayoutItem::Fio1Line)->X() + 10);
    document.LayoutEdited(QStringLiteral("Макет із файлу"));
    QCOMPARE(layout.LayoutFileName(), QStringLiteral("/макети/школа.blf"));
    QVERIFY(layout.FioCentreX() != fioCentre);

    // The spy starts after the edit, so the single count must come from the undo itself.
    QSignalSpy changed(&document, &TClassDocument::layoutChanged);
    document.UndoStack().undo();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(layout.LayoutFileName(), QStringLiteral("/макети/школа.blf"));
    QCOMPARE(layout.FioCentreX(), fioCentre);
    // With the only step undone, nothing is left to undo, and the redo text is the name given to
    // LayoutEdited.
    QCOMPARE(document.UndoStack().undoText(), QString());
    QCOMPARE(document.UndoStack().redoText(), QStringLiteral("Макет із файлу"));
  }

  void newHistoryForgetsTheSteps()
  {
    TClassDocument document;
    MoveSeriaLine(document, 4);
    const qint32 moved = SeriaX(document);
    // Resetting the history keeps the moved line where it is. It only empties the stack and makes
    // the current layout the unmodified state.
    document.ResetLayoutHistory();
    QVERIFY(!document.LayoutModified());
    QVERIFY(!document.UndoStack().canUndo());
    QCOMPARE(SeriaX(document), moved);
  }
};

// The document is tested without a GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestClassDocument)
#include "tst_classdocument.moc"
