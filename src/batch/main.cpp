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

#include <QCommandLineParser>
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

/**
 * The tool's arguments, read by QCommandLineParser (options before, between
 * and after the command and the class). The parser's own refusals are in
 * English and name no argument, and it takes "-" for a file and "--" for the
 * end of the options, which the tool refuses: its messages are made here.
 */
class TArguments
{
public:
  TArguments();
  /// Reads `args` (the program first) into `options`; an empty string means
  /// they are sound.
  QString Read(const QStringList &args, TOptions &options);
  bool HelpAsked() const { return FParser.isSet(FHelp); }
  bool VersionAsked() const { return FParser.isSet(FVersion); }

private:
  struct TValued
  {
    const QCommandLineOption *Option;
    /// What is missing when the value is ("%1": the option as written).
    QString NoValue;
  };

  /// The option with this name (no dashes); null when the tool has none.
  const QCommandLineOption *Find(const QString &name) const;
  /// The first argument that the tool cannot take: an option it does not
  /// know, a value given to a switch, "-" or "--"; -1 when there is none.
  int FirstUnknown(const QStringList &args) const;
  /// The message for an option written last, without its value.
  QString NoValueMessage(const QString &written) const;

  QCommandLineParser FParser;
  const QCommandLineOption FOutput{{QStringLiteral("o"), QStringLiteral("output")}, {}, QStringLiteral("ФАЙЛ")};
  const QCommandLineOption FSide{QStringLiteral("side"), {}, QStringLiteral("СТОРОНА")};
  const QCommandLineOption FBlank{QStringLiteral("blank"), {}};
  const QCommandLineOption FLayout{QStringLiteral("layout"), {}, QStringLiteral("ФАЙЛ")};
  const QCommandLineOption FBack{QStringLiteral("back"), {}, QStringLiteral("ФАЙЛ")};
  const QCommandLineOption FPupils{QStringLiteral("pupils"), {}, QStringLiteral("СПИСОК")};
  const QCommandLineOption FOffset{QStringLiteral("printer-offset"), {}, QStringLiteral("X,Y")};
  const QCommandLineOption FSettings{QStringLiteral("settings"), {}, QStringLiteral("ТЕКА")};
  const QCommandLineOption FHelp{{QStringLiteral("h"), QStringLiteral("help")}, {}};
  const QCommandLineOption FVersion{QStringLiteral("version"), {}};
  const QList<TValued> FValued{
      {&FOutput, QStringLiteral("після %1 потрібна назва файлу")},
      {&FSide, QStringLiteral("після --side потрібно spread, back або both")},
      {&FLayout, QStringLiteral("після --layout потрібен файл макета .blf")},
      {&FBack, QStringLiteral("після --back потрібен файл .bdf")},
      {&FPupils, QStringLiteral("після --pupils потрібен список, наприклад 1-5,8")},
      {&FOffset, QStringLiteral("після --printer-offset потрібен зсув X,Y, наприклад 1.5,-0.7")},
      {&FSettings, QStringLiteral("після --settings потрібна тека")},
  };
};

TArguments::TArguments()
{
  // "-output" is one option, as "--output" is, not -o with "utput".
  FParser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  FParser.addOptions({FOutput, FSide, FBlank, FLayout, FBack, FPupils, FOffset, FSettings, FHelp, FVersion});
}

const QCommandLineOption *TArguments::Find(const QString &name) const
{
  for (const QCommandLineOption *option :
       {&FOutput, &FSide, &FBlank, &FLayout, &FBack, &FPupils, &FOffset, &FSettings, &FHelp, &FVersion})
    if (option->names().contains(name))
      return option;
  return nullptr;
}

int TArguments::FirstUnknown(const QStringList &args) const
{
  // As the parser goes: an option that takes a value takes the next
  // argument, whatever it is, unless the value follows "=".
  bool value = false;
  for (int i = 1; i < args.size(); ++i) {
    const QString &arg = args.at(i);
    if (value) {
      value = false;
      continue;
    }
    if (!arg.startsWith(QLatin1Char('-')))
      continue;
    if (arg == QLatin1String("-") || arg == QLatin1String("--"))
      return i;
    const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
    const QCommandLineOption *option = Find(name);
    const bool inlineValue = arg.contains(QLatin1Char('='));
    if (!option || (option->valueName().isEmpty() && inlineValue))
      return i;
    value = !option->valueName().isEmpty() && !inlineValue;
  }
  return -1;
}

QString TArguments::NoValueMessage(const QString &written) const
{
  const QCommandLineOption *option = Find(written.mid(written.startsWith(QLatin1String("--")) ? 2 : 1));
  for (const TValued &valued : FValued)
    if (valued.Option == option)
      return valued.NoValue.contains(QLatin1String("%1")) ? valued.NoValue.arg(written) : valued.NoValue;
  return QStringLiteral("невідомий параметр «%1» (див. --help)").arg(written);
}

QString TArguments::Read(const QStringList &args, TOptions &options)
{
  const bool parsed = FParser.parse(args);
  const int unknown = FirstUnknown(args);
  if (unknown > 0)
    return QStringLiteral("невідомий параметр «%1» (див. --help)").arg(args.at(unknown));
  // Every other refusal of the parser is a value missing after the last argument.
  if (!parsed)
    return NoValueMessage(args.last());

  options.Output = FParser.value(FOutput);
  for (const QString &side : FParser.values(FSide)) {
    if (side == QLatin1String("spread"))
      options.Sides = TClassSides::Spread;
    else if (side == QLatin1String("back"))
      options.Sides = TClassSides::Back;
    else if (side == QLatin1String("both"))
      options.Sides = TClassSides::Both;
    else
      return QStringLiteral("невідома сторона «%1»: можна spread, back або both").arg(side);
  }
  options.Blank = FParser.isSet(FBlank);
  options.Layout = FParser.value(FLayout);
  options.Back = FParser.value(FBack);
  options.Pupils = FParser.value(FPupils);
  for (const QString &offset : FParser.values(FOffset)) {
    QString error;
    if (!ParsePrinterOffset(offset, options.Offset, error))
      return QStringLiteral("неправильний зсув «%1»: %2").arg(offset, error);
  }
  options.Settings = FParser.value(FSettings);

  const QStringList positional = FParser.positionalArguments();
  if (positional.size() > 2)
    return QStringLiteral("зайвий аргумент «%1» (див. --help)").arg(positional.at(2));
  options.Command = positional.value(0);
  options.Class = positional.value(1);
  if (options.Command != QLatin1String("check") && options.Command != QLatin1String("pdf"))
    return options.Command.isEmpty() ? QStringLiteral("не вказано команду: check або pdf (див. --help)")
                                     : QStringLiteral("невідома команда «%1»: check або pdf").arg(options.Command);
  if (options.Class.isEmpty())
    return QStringLiteral("не вказано книгу класу (див. --help)");
  if (options.Command == QLatin1String("pdf") && options.Output.isEmpty())
    return QStringLiteral("не вказано, куди записати PDF: -o ФАЙЛ.pdf");
  return {};
}

/// Why the PDF may not be written where the options say: there is a file the
/// run reads (the class workbook, the layout, the back side's data or the
/// settings), named another way or through a link maybe. Empty when it may.
QString OutputTakesAnInput(const TOptions &options, const QString &layoutFile)
{
  const QFileInfo output(options.Output);
  if (!output.exists())
    return {};
  const struct
  {
    QString Path;
    const char *What;
  } inputs[] = {
      {options.Class, "книгу класу"},
      {layoutFile, "макет бланка"},
      {options.Back, "дані задньої сторінки"},
      {SettingsFileName(), "налаштування"},
  };
  for (const auto &input : inputs) {
    // Files that exist compare by their real paths, in the file system's own case rules.
    if (!input.Path.isEmpty() && QFileInfo::exists(input.Path) && QFileInfo(input.Path) == output)
      return QStringLiteral("PDF не можна записати у файл «%1»: з нього програма читає %2")
          .arg(options.Output, QString::fromUtf8(input.What));
  }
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
  if (args.size() < 2) {
    Print(stderr, QString::fromUtf8(HelpText));
    return ExitFailure;
  }
  TArguments arguments;
  TOptions options;
  const QString problem = arguments.Read(args, options);
  // The help and the version whatever else the arguments hold.
  if (arguments.HelpAsked()) {
    Print(stdout, QString::fromUtf8(HelpText));
    return ExitOk;
  }
  if (arguments.VersionAsked()) {
    Print(stdout, QStringLiteral("ornavel-batch %1\n").arg(QCoreApplication::applicationVersion()));
    return ExitOk;
  }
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
  const QString layoutFile = options.Layout.isEmpty() ? settings.LastFileName : options.Layout;
  if (options.Command == QLatin1String("pdf")) {
    const QString refused = OutputTakesAnInput(options, layoutFile);
    if (!refused.isEmpty())
      return Fail(refused);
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
    return Fail(QStringLiteral("не вдалося створити файл «%1»: %2").arg(options.Output, device.FailureText()));
  const TPrintResult result = PrintDocument(device, layout, TClassPages(print, pupils, options.Sides, options.Blank));
  // A file that could not be finished says why in Ukrainian; the print job's
  // own message carries the system's words.
  if (!result.Printed())
    return Fail(QStringLiteral("PDF «%1» не записано: %2")
                    .arg(options.Output, device.FailureText().isEmpty() ? result.Message : device.FailureText()));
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
