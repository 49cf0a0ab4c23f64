// ornavel-batch: the class check and the class PDF from the command line,
// for IT staff and scripts. A thin front over the core: the same workbook
// reading, check, composition and print job as the program's windows.

#include "layout/uLayout.h"
#include "print/uClassCheck.h"
#include "print/uClassPages.h"
#include "print/uPdfDevice.h"
#include "pupils/uPupils.h"
#include "store/uAppError.h"
#include "store/uAppPaths.h"
#include "store/uBackData.h"
#include "store/uPrinterOffsets.h"
#include "store/uSettings.h"
#include "uConsole.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointF>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

/// Exit codes.
constexpr int ExitOk = 0;
constexpr int ExitErrors = 1;
constexpr int ExitFailure = 2;

const char *const HelpText = "Використання:\n"
                             "  ornavel-batch check КЛАС [параметри]\n"
                             "  ornavel-batch pdf КЛАС -o ФАЙЛ.pdf [параметри]\n"
                             "\n"
                             "Команди:\n"
                             "  check   перевіряє клас перед друком: кожна проблема в окремому рядку з адресою\n"
                             "          клітинки та учнем. Код виходу 0 — помилок немає (можуть бути\n"
                             "          попередження), 1 — є помилки, 2 — книгу не вдалося прочитати.\n"
                             "  pdf     записує додатки класу в один PDF: сторінка на учня й сторону. Без\n"
                             "          --blank — лише те, що друкується на бланку (для архіву); з --blank —\n"
                             "          разом із сірою імітацією бланка (для вичитування). Файл з'являється\n"
                             "          лише цілим.\n"
                             "\n"
                             "КЛАС — книга класу (.xls, .xlsx або .ods) за шаблоном програми.\n"
                             "\n"
                             "Параметри:\n"
                             "  -o, --output ФАЙЛ       куди записати PDF (для pdf обов'язково)\n"
                             "  --side spread|back|both розворот з оцінками, задня сторона або обидві\n"
                             "                          (типово spread)\n"
                             "  --blank                 намалювати сіру імітацію бланка\n"
                             "  --layout ФАЙЛ.blf       макет бланка (типово — запам'ятований програмою)\n"
                             "  --back ФАЙЛ.bdf         дані задньої сторінки\n"
                             "  --pupils 1-5,8          лише ці учні (номери в списку, з 1)\n"
                             "  --printer-offset X,Y    зсунути весь друк на X мм праворуч і Y мм униз (як зсув\n"
                             "                          принтера в програмі; від'ємні — ліворуч і вгору),\n"
                             "                          наприклад 1.5,-0.7 або 1,5;-0,7\n"
                             "  --settings ТЕКА         тека з налаштуваннями програми (common.dat) замість\n"
                             "                          налаштувань користувача\n"
                             "\n"
                             "Спільні дані, шрифти, дата видачі та макет беруться з налаштувань програми.\n"
                             "Якщо хтось із учнів має понад 24 оцінки, додаткові рядки розвороту\n"
                             "вмикаються самі.\n"
                             "  -h, --help              ця довідка\n"
                             "  --version               версія\n";

void Print(FILE *stream, const QString &text)
{
  Console::Write(stream, text);
}

int Fail(const QString &message, int code = ExitFailure)
{
  Print(stderr, QStringLiteral("ornavel-batch: %1\n").arg(message));
  return code;
}

/// "1-5,8" as indices from 0, in the order given; false for anything else.
bool ParsePupils(const QString &text, int count, QList<int> &pupils, QString &error)
{
  pupils.clear();
  for (const QString &part : text.split(QLatin1Char(','))) {
    const QString item = part.trimmed();
    bool okFirst = false;
    bool okLast = false;
    int first = 0;
    int last = 0;
    if (item.contains(QLatin1Char('-'))) {
      first = item.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&okFirst);
      last = item.section(QLatin1Char('-'), 1).trimmed().toInt(&okLast);
    } else {
      first = last = item.toInt(&okFirst);
      okLast = okFirst;
    }
    if (!okFirst || !okLast || first < 1 || last < first) {
      error = QStringLiteral("неправильний список учнів «%1»: очікується, наприклад, 1-5,8").arg(text);
      return false;
    }
    if (last > count) {
      error = QStringLiteral("у класі лише %1 учнів, а в списку є номер %2").arg(count).arg(last);
      return false;
    }
    for (int i = first; i <= last; ++i)
      pupils.append(i - 1);
  }
  return true;
}

struct TOptions
{
  QString Command;
  QString Class;
  QString Output;
  TClassSides Sides = TClassSides::Spread;
  bool Blank = false;
  QString Layout;
  QString Back;
  QString Pupils;
  QString Settings;
  QPointF Offset;
};

/// Reads the arguments; an empty string means they are sound.
QString ParseArguments(const QStringList &args, TOptions &options)
{
  const auto valueOf = [&](int &i, QString &value) {
    if (i + 1 >= args.size())
      return false;
    value = args.at(++i);
    return true;
  };
  for (int i = 1; i < args.size(); ++i) {
    const QString &arg = args.at(i);
    QString value;
    if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
      if (!valueOf(i, options.Output))
        return QStringLiteral("після %1 потрібна назва файлу").arg(arg);
    } else if (arg == QLatin1String("--side")) {
      if (!valueOf(i, value))
        return QStringLiteral("після --side потрібно spread, back або both");
      if (value == QLatin1String("spread"))
        options.Sides = TClassSides::Spread;
      else if (value == QLatin1String("back"))
        options.Sides = TClassSides::Back;
      else if (value == QLatin1String("both"))
        options.Sides = TClassSides::Both;
      else
        return QStringLiteral("невідома сторона «%1»: можна spread, back або both").arg(value);
    } else if (arg == QLatin1String("--blank")) {
      options.Blank = true;
    } else if (arg == QLatin1String("--layout")) {
      if (!valueOf(i, options.Layout))
        return QStringLiteral("після --layout потрібен файл макета .blf");
    } else if (arg == QLatin1String("--back")) {
      if (!valueOf(i, options.Back))
        return QStringLiteral("після --back потрібен файл .bdf");
    } else if (arg == QLatin1String("--pupils")) {
      if (!valueOf(i, options.Pupils))
        return QStringLiteral("після --pupils потрібен список, наприклад 1-5,8");
    } else if (arg == QLatin1String("--printer-offset")) {
      if (!valueOf(i, value))
        return QStringLiteral("після --printer-offset потрібен зсув X,Y, наприклад 1.5,-0.7");
      QString error;
      if (!ParsePrinterOffset(value, options.Offset, error))
        return QStringLiteral("неправильний зсув «%1»: %2").arg(value, error);
    } else if (arg == QLatin1String("--settings")) {
      if (!valueOf(i, options.Settings))
        return QStringLiteral("після --settings потрібна тека");
    } else if (arg.startsWith(QLatin1Char('-'))) {
      return QStringLiteral("невідомий параметр «%1» (див. --help)").arg(arg);
    } else if (options.Command.isEmpty()) {
      options.Command = arg;
    } else if (options.Class.isEmpty()) {
      options.Class = arg;
    } else {
      return QStringLiteral("зайвий аргумент «%1» (див. --help)").arg(arg);
    }
  }
  if (options.Command != QLatin1String("check") && options.Command != QLatin1String("pdf"))
    return options.Command.isEmpty() ? QStringLiteral("не вказано команду: check або pdf (див. --help)")
                                     : QStringLiteral("невідома команда «%1»: check або pdf").arg(options.Command);
  if (options.Class.isEmpty())
    return QStringLiteral("не вказано книгу класу (див. --help)");
  if (options.Command == QLatin1String("pdf") && options.Output.isEmpty())
    return QStringLiteral("не вказано, куди записати PDF: -o ФАЙЛ.pdf");
  return {};
}

QString ProblemLine(const TClassProblem &problem, const TPupils &pupils)
{
  const QString level = problem.Level == TProblemLevel::Error ? QStringLiteral("помилка") : QStringLiteral("увага");
  const QString who = problem.Pupil >= 0 ? pupils.at(problem.Pupil).FIO.simplified() : QStringLiteral("клас");
  const QString side = problem.BackSide ? QStringLiteral(" (задня сторона)") : QString();
  return QStringLiteral("%1\t%2\t%3%4: %5\n")
      .arg(level, problem.Cell.isEmpty() ? QStringLiteral("-") : problem.Cell, who, side, problem.Text);
}

int Run(const QStringList &args)
{
  if (args.size() < 2 || args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
    Print(args.size() < 2 ? stderr : stdout, QString::fromUtf8(HelpText));
    return args.size() < 2 ? ExitFailure : ExitOk;
  }
  if (args.contains(QLatin1String("--version"))) {
    Print(stdout, QStringLiteral("ornavel-batch %1\n").arg(QCoreApplication::applicationVersion()));
    return ExitOk;
  }
  TOptions options;
  const QString problem = ParseArguments(args, options);
  if (!problem.isEmpty())
    return Fail(problem);

  if (!options.Settings.isEmpty()) {
    if (!QFileInfo(options.Settings).isDir())
      return Fail(QStringLiteral("теки налаштувань «%1» немає").arg(options.Settings));
    SetProgramFolderOverride(QFileInfo(options.Settings).absoluteFilePath());
  }
  TSettings settings;
  try {
    settings = ReadSettingsFile();
  } catch (const EAppError &e) {
    return Fail(QStringLiteral("налаштування не прочитано: %1").arg(e.message()));
  }

  TClassWorkbook book;
  const TClassImportResult imported = ReadClassWorkbook(options.Class, book);
  switch (imported.Problem) {
  case TClassImportProblem::None:
    break;
  case TClassImportProblem::CannotOpen:
    return Fail(
        QStringLiteral("не вдалося відкрити книгу «%1»: %2").arg(options.Class, WorkbookErrorText(imported.OpenError)));
  case TClassImportProblem::BadGrade:
    return Fail(QStringLiteral("у клітинці B1 книги «%1» вказано клас «%2»; допускається лише 9 або 11")
                    .arg(options.Class, book.GradeText));
  }

  TLayout layout;
  layout.DialogToLayout();
  const QString layoutFile = options.Layout.isEmpty() ? settings.LastFileName : options.Layout;
  if (!options.Layout.isEmpty() && !QFileInfo(options.Layout).isFile())
    return Fail(QStringLiteral("файлу макета «%1» немає").arg(options.Layout));
  if (!layoutFile.isEmpty() && QFileInfo(layoutFile).isFile())
    layout.LoadLayoutFile(layoutFile);

  TClassPrint print{layout,       settings.Fonts,    settings.Common,      book.Grade == 11 ? 2 : 1,
                    book.Pupils,  book.SubjectNames, book.DpaSubjectNames, book.Overflow,
                    book.Overflow};
  print.IssueDate = settings.IssueDate;
  if (!options.Back.isEmpty()) {
    if (!QFileInfo(options.Back).isFile())
      return Fail(QStringLiteral("файлу даних задньої сторінки «%1» немає").arg(options.Back));
    print.Back = ReadBackDataFile(options.Back);
  }

  QList<int> pupils;
  if (options.Pupils.isEmpty()) {
    for (int i = 0; i < book.Pupils.size(); ++i)
      pupils.append(i);
  } else {
    QString error;
    if (!ParsePupils(options.Pupils, int(book.Pupils.size()), pupils, error))
      return Fail(error);
  }

  if (options.Command == QLatin1String("check")) {
    const TClassColumns columns{book.SubjectColumn, book.DpaColumn, book.AvgColumn};
    const QList<TClassProblem> problems = CheckClass(print, columns);
    bool errors = false;
    for (const TClassProblem &p : problems) {
      if (p.Pupil >= 0 && !pupils.contains(p.Pupil))
        continue;
      errors |= p.Level == TProblemLevel::Error;
      Print(stdout, ProblemLine(p, book.Pupils));
    }
    return errors ? ExitErrors : ExitOk;
  }

  if (pupils.isEmpty())
    return Fail(QStringLiteral("у книзі «%1» немає жодного учня").arg(options.Class));
  TPdfFileDevice device(QFileInfo(options.Output).absoluteFilePath());
  device.SetShift(options.Offset);
  if (!device.Usable())
    return Fail(QStringLiteral("не вдалося створити файл «%1»: %2").arg(options.Output, device.ErrorString()));
  const TPrintResult result = PrintDocument(device, layout, TClassPages(print, pupils, options.Sides, options.Blank));
  if (!result.Printed())
    return Fail(QStringLiteral("PDF «%1» не записано: %2").arg(options.Output, result.Message));
  return ExitOk;
}

} // namespace

/// Qt's own notes (a missing runtime folder and the like) are no business of
/// the tool's user; ORNAVEL_BATCH_DEBUG shows them.
void QuietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
  static const bool shown = !qEnvironmentVariableIsEmpty("ORNAVEL_BATCH_DEBUG");
  if (shown || type == QtCriticalMsg || type == QtFatalMsg)
    Print(stderr, qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
}

int main(int argc, char *argv[])
{
  qInstallMessageHandler(QuietMessages);
  // Scripts run it on servers without a display: drawing needs none.
  Console::PrepareDrawing();
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("ornavel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ORNAVEL_BATCH_VERSION));
  return Run(QCoreApplication::arguments());
}
