/*
 * Shows the result of a class check in a dock: a one-line summary that counts errors and warnings,
 * and a three-column list with one row per problem. ShowProblems rebuilds both from scratch on
 * each call. Each row keeps its problem's pupil index, side and mend kind as user-role data, and a
 * click or an activation sends them out through problemChosen. Rows for the whole class carry a
 * tooltip that says what clicking opens.
 */
#include "uClassCheckPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// Picks the Ukrainian plural form from the last digits: 11 to 14 take `many`; otherwise a last
// digit of 1 takes `one`, 2 to 4 take `few`, and the rest take `many`. For example, 21 gives
// `one`, 12 gives `many`, 23 gives `few` and 25 gives `many`.
QString Counted(int count, const QString &one, const QString &few, const QString &many)
{
  const int lastTwo = count % 100;
  const int last = count % 10;
  // The teens test must come first, or 11 would match the last-digit-1 rule and take `one`.
  if (lastTwo >= 11 && lastTwo <= 14)
    return QStringLiteral("%1 %2").arg(count).arg(many);
  if (last == 1)
    return QStringLiteral("%1 %2").arg(count).arg(one);
  if (last >= 2 && last <= 4)
    return QStringLiteral("%1 %2").arg(count).arg(few);
  return QStringLiteral("%1 %2").arg(count).arg(many);
}

TClassCheckPanel::TClassCheckPanel(QWidget *parent) : QDockWidget(QStringLiteral("Перевірка класу"), parent)
{
  setObjectName(QStringLiteral("ClassCheckPanel"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  auto *body = new QWidget(this);
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(4, 2, 4, 4);
  FSummary = new QLabel(body);
  FSummary->setObjectName(QStringLiteral("lblCheckSummary"));
  column->addWidget(FSummary);
  FList = new QTreeWidget(body);
  FList->setObjectName(QStringLiteral("twProblems"));
  FList->setColumnCount(3);
  FList->setHeaderLabels({QStringLiteral("Учень"), QStringLiteral("Клітинка"), QStringLiteral("Що не так")});
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setWordWrap(false);
  FList->header()->setStretchLastSection(true);
  FList->setColumnWidth(0, 260);
  FList->setColumnWidth(1, 70);
  column->addWidget(FList);
  setWidget(body);
  // Clicking and activating a row emit the same signal, built from the data that ShowProblems
  // stored in that row.
  const auto chosen = [this](QTreeWidgetItem *item) {
    emit problemChosen(item->data(0, Qt::UserRole).toInt(), item->data(1, Qt::UserRole).toBool(),
                       TProblemMend(item->data(2, Qt::UserRole).toInt()));
  };
  connect(FList, &QTreeWidget::itemClicked, this, chosen);
  connect(FList, &QTreeWidget::itemActivated, this, chosen);
}

QString TClassCheckPanel::MendHint(const TClassProblem &problem)
{
  // A problem tied to a pupil gets no hint; only problems of the whole class get one.
  if (problem.Pupil >= 0)
    return {};
  switch (problem.Mend) {
  case TProblemMend::CommonData:
    return QStringLiteral("Клацніть, щоб відкрити панель «Спільні дані...».");
  case TProblemMend::Layout:
    return QStringLiteral("Клацніть, щоб відкрити вікно «Налаштувати макет бланку...».");
  case TProblemMend::BackSide:
    return QStringLiteral("Клацніть, щоб показати задню сторону: поля на ній можна виправити.");
  // Workbook falls through to the cell hint, which is empty when the problem names no cell.
  case TProblemMend::Workbook:
    break;
  }
  return problem.Cell.isEmpty() ? QString() : QStringLiteral("Виправте клітинку %1 у книзі класу.").arg(problem.Cell);
}

QString TClassCheckPanel::Summary(const QList<TClassProblem> &problems)
{
  int errors = 0;
  int warnings = 0;
  for (const TClassProblem &p : problems)
    (p.Level == TProblemLevel::Error ? errors : warnings)++;
  if (errors == 0 && warnings == 0)
    return QStringLiteral("Проблем не знайдено: клас можна друкувати.");
  QStringList parts;
  if (errors > 0)
    parts << Counted(errors, QStringLiteral("помилка"), QStringLiteral("помилки"), QStringLiteral("помилок"));
  if (warnings > 0)
    parts << Counted(warnings, QStringLiteral("попередження"), QStringLiteral("попередження"),
                     QStringLiteral("попереджень"));
  return parts.join(QStringLiteral(", "));
}

void TClassCheckPanel::ShowProblems(const QList<TClassProblem> &problems, const TPupils &pupils)
{
  FSummary->setText(Summary(problems));
  FList->clear();
  const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (const TClassProblem &p : problems) {
    auto *item = new QTreeWidgetItem(FList);
    // A pupil index outside the list is shown as the whole class, the same as a negative one.
    const QString who =
        p.Pupil >= 0 && p.Pupil < pupils.size() ? pupils.at(p.Pupil).FIO.simplified() : QStringLiteral("Увесь клас");
    item->setText(0, p.BackSide ? who + QStringLiteral(" (задня сторона)") : who);
    item->setText(1, p.Cell);
    item->setText(2, p.Text);
    const QString hint = MendHint(p);
    item->setToolTip(0, hint);
    item->setToolTip(1, hint);
    // Rows don't wrap, so the text column's tooltip holds the full problem text, with the hint
    // after a blank line.
    item->setToolTip(2, hint.isEmpty() ? p.Text : p.Text + QStringLiteral("\n\n") + hint);
    item->setIcon(0, p.Level == TProblemLevel::Error ? error : warning);
    item->setData(0, Qt::UserRole, p.Pupil);
    item->setData(1, Qt::UserRole, p.BackSide);
    item->setData(2, Qt::UserRole, int(p.Mend));
  }
}
