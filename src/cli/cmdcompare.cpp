// tarvik-cli commands over the element tables: diff, report, export and import.
#include <QGuiApplication>
#include <cstdio>
#include <functional>
#include <ostream>

#include "cli/commands.h"
#include "cli/configio.h"
#include "cli/panelconnection.h"
#include "files/configdiff.h"
#include "files/tablefiles.h"
#include "model/tarvikeventtext.h"
#include "report/reportpdf.h"
#include "session/panelsession.h"
#include "support/filesys.h"
#include "support/textescape.h"

namespace {

// Prints one line that points to --help and yields ecUsage, so that a command can end with a
// single return of this call.
TExitCode UsageError(const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << message << " (see --help)\n";
  return ecUsage;
}

// For failures other than wrong usage. Control characters in the message are escaped while line
// breaks stay, so a message of several lines remains readable; the code passes through unchanged,
// so the caller picks the exit status.
TExitCode Fail(TExitCode code, const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << EscapeControls(message, TLineBreaks::Keep) << "\n";
  return code;
}

// FileExtension gives lower case with the dot, so PANEL.CFG passes as .cfg, while a path without
// an extension gives an empty string and is refused.
bool KnownKind(const std::string& path) {
  const std::string ext = FileExtension(path);
  return ext == ".cfg" || ext == ".keys" || ext == ".bin";
}

// A missing --variant goes through the same lookup as an empty name; the commands compare the
// result with None before they load a file.
TPanelVariant VariantOption(const TCliArgs& args) { return VariantFromName(args.Option("variant").value_or("")); }

// Loads a configuration file named on the command line into a new panel object.
TExitCode LoadInput(const std::string& path, TPanelVariant variant, std::unique_ptr<TTarvik>& panel,
                    std::ostream& err) {
  // Tested before loading, so that a wrong extension is a usage error with the hint to --help and
  // not a failed load.
  if (!KnownKind(path)) return UsageError(path + ": unknown file kind", err);
  const TCliResult loaded = LoadConfigurationArgument(path, variant, panel);
  if (!loaded.Ok()) return Fail(loaded.Code, loaded.Message, err);
  return ecOk;
}

// The panel's configuration, read as tarvik-cli read reads it, handed to use; a panel of
// another variant than the file's is refused, as there is nothing to compare.
TExitCode ReadPanel(const TCliArgs& args, const std::function<void(const TTarvik&)>& use, std::ostream& err) {
  // Declared before the session, which works on its link: locals are destroyed in reverse order,
  // so the session goes while the link still exists.
  TPanelConnection connection;
  std::string message;
  TExitCode code = ecOk;
  if (!connection.Open(args, message, code)) return Fail(code, TerminalText(message), err);
  TPanelSession session(connection.Link());
  // The steps depend on each other and || stops at the first that fails, so nothing is read
  // without an accepted key, and session.Error() belongs to the step that failed.
  if (!session.Connect(VariantOption(args)) || !session.Synchronise() ||
      !session.Authorise(connection.KeyToPresent(args)) || !session.ReadConfiguration())
    return Fail(ecPanel, TerminalText(session.Error()), err);
  // The panel is reached through a session local to this function, so the callback must take what
  // it needs during the call and keep no reference to it.
  use(session.Panel());
  return ecOk;
}

// A is a file; B is a second file or the panel. Both ways end in the same compare lambda, which
// fills diffs, and the size of diffs alone decides between ecOk and ecDiffer.
TExitCode RunDiff(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  // One of these three options makes the panel B. A key option alone does not, so "diff A B" stays
  // a comparison of two files.
  const bool withPanel = args.Option("sim") || args.Option("device") || args.Option("can");
  std::string message;
  if (withPanel && !TPanelConnection::CheckKeyOptions(args, message)) return UsageError(message, err);
  // "diff a.cfg b.cfg" has two positional arguments, "diff a.cfg --sim guard" has one. The
  // indexing of Positional below relies on this check.
  if (args.Positional.size() != (withPanel ? 1u : 2u))
    return UsageError("diff needs two files, or one file and --sim, --device or --can", err);
  const TPanelVariant variant = VariantOption(args);
  if (variant == TPanelVariant::None) return UsageError("--variant guard|fire is required", err);
  std::unique_ptr<TTarvik> left, right;
  // A is loaded before the panel is contacted, so a file that cannot be read ends the command
  // without opening a connection.
  if (const TExitCode code = LoadInput(args.Positional[0], variant, left, err); code != ecOk) return code;
  // One .keys file on either side narrows the scope for both. A key file holds only some of the
  // keys, so a comparison of the whole would set elements it does not hold against those of the
  // other side.
  bool keys = FileExtension(args.Positional[0]) == ".keys";
  // Positional[1] exists only when B is a file, hence the test before the index.
  if (!withPanel) keys = keys || FileExtension(args.Positional[1]) == ".keys";
  const TDiffScope scope = keys ? TDiffScope::KeyFile : TDiffScope::Whole;
  std::vector<TKindDiff> diffs;
  // Captures by reference, so left, scope and diffs must be declared before it and outlive its
  // use. It stores the result rather than the panel, which is gone once ReadPanel returns.
  const auto compare = [&](const TTarvik& other) { diffs = CompareConfigurations(*left, other, scope); };
  if (withPanel) {
    if (const TExitCode code = ReadPanel(args, compare, err); code != ecOk) return code;
  } else {
    if (const TExitCode code = LoadInput(args.Positional[1], variant, right, err); code != ecOk) return code;
    compare(*right);
  }
  out << DiffText(diffs);
  // A difference is a result and not a failure: the text is on standard output and status 4 lets a
  // script tell it from the error codes 1 to 3.
  return diffs.empty() ? ecOk : ecDiffer;
}

// The report is laid out by Qt's text engine, which needs a GUI application object;
// no display is needed for it.
TExitCode RunReport(const TCliArgs& args, std::ostream&, std::ostream& err) {
  if (args.Positional.size() != 2) return UsageError("report needs an input file and an output .pdf", err);
  const TPanelVariant variant = VariantOption(args);
  if (variant == TPanelVariant::None) return UsageError("--variant guard|fire is required", err);
  const std::string& target = args.Positional[1];
  // The extension is compared in lower case, so OUT.PDF is accepted too.
  if (FileExtension(target) != ".pdf") return UsageError(target + ": the report is written as a .pdf file", err);
  // Tested before the input is loaded and Qt is started, so that an output path that cannot be
  // written is reported early.
  if (std::string error; !CheckWritableTarget(target, error)) return Fail(ecInput, error, err);
  std::unique_ptr<TTarvik> panel;
  if (const TExitCode code = LoadInput(args.Positional[0], variant, panel, err); code != ecOk) return code;
  // A platform already chosen in the environment is respected. The variable must be set before the
  // QGuiApplication is constructed, because Qt picks its platform plugin there.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own notes (a missing runtime folder, fonts) are no concern of the report.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Debug, info and warning messages are dropped; critical and fatal ones still reach stderr.
    // The handler is installed before the application object so that it covers Qt's start-up as
    // well.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // locals declared before it. The command's own arguments are not passed on to Qt.
  int argc = 1;
  char name[] = "tarvik-cli";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  std::string error;
  // The application object must still be alive here, as the layout uses Qt's fonts. A failed save
  // ends with ecInput, like a failed load.
  if (!SaveReportPdf(*panel, target, error)) return Fail(ecInput, error, err);
  return ecOk;
}

TExitCode RunExport(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  if (args.Positional.size() != 2) return UsageError("export needs an input file and a folder", err);
  // Without this check "-" would be taken as the name of a folder.
  if (args.Positional[1] == "-") return UsageError("export writes a file per table into a folder, not to -", err);
  const TPanelVariant variant = VariantOption(args);
  if (variant == TPanelVariant::None) return UsageError("--variant guard|fire is required", err);
  std::unique_ptr<TTarvik> panel;
  if (const TExitCode code = LoadInput(args.Positional[0], variant, panel, err); code != ecOk) return code;
  std::vector<std::string> written;
  std::string error;
  if (!ExportTables(*panel, args.Positional[1], written, error)) return Fail(ecInput, error, err);
  // The paths are printed only after the whole export has succeeded; on an error the list is left
  // out and only the message appears.
  for (const std::string& path : written) out << path << "\n";
  return ecOk;
}

TExitCode RunImport(const TCliArgs& args, std::ostream&, std::ostream& err) {
  if (args.Positional.size() != 3) return UsageError("import needs an input file, a folder and an output file", err);
  if (args.Positional[1] == "-") return UsageError("import reads a file per table from a folder, not from -", err);
  const TPanelVariant variant = VariantOption(args);
  if (variant == TPanelVariant::None) return UsageError("--variant guard|fire is required", err);
  const std::string& target = args.Positional[2];
  if (!KnownKind(target)) return UsageError(target + ": unknown file kind", err);
  // What can be saved depends on the variant, so this check follows the variant's. It comes before
  // loading, so that no tables are read for an output that would be refused.
  if (const TCliResult check = CheckSaveTarget(variant, target); !check.Ok())
    return Fail(check.Code, check.Message, err);
  std::unique_ptr<TTarvik> panel;
  if (const TExitCode code = LoadInput(args.Positional[0], variant, panel, err); code != ecOk) return code;
  // Reading and applying are separate steps: all tables are read and checked first, so the errors
  // are known before ApplyTables changes an element.
  const TTableImport import = ReadTables(*panel, args.Positional[1]);
  if (!import.Ok()) {
    // Every bad cell gets its own line, so that all can be corrected in one go. The return below
    // comes before ApplyTables and the save, so the output is not written.
    for (const TCellError& error : import.Errors)
      err << "tarvik-cli: " << EscapeControls(error.Text(), TLineBreaks::Keep) << "\n";
    return ecInput;
  }
  ApplyTables(*panel, import);
  const TCliResult saved = SaveByExtension(*panel, target);
  return saved.Ok() ? ecOk : Fail(saved.Code, saved.Message, err);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. In the last list of an entry the number is an index into Positional and true marks
// a file the command writes: report reads 0 and writes 1, import reads 0 and writes 2.
const std::vector<TCliCommand>& CompareCommands() {
  static const std::vector<TCliCommand> commands = {
      {"diff",
       "diff A B --variant guard|fire | diff A (--sim guard|fire [--sim-image IMG.bin] [--sim-fault NAMES] "
       "[--sim-scenario FILE] | --device SERIAL | --can IFACE) [--key KEY|- | --key-file FILE] --variant guard|fire",
       "Compares two configurations element by element and prints, for each kind that\n"
       "differs, a line with the number of its elements that differ and then one line per\n"
       "field: \"Шлейф 4: Тип шлейфа: Охранный → Тревожный\" (A's value, then B's). With\n"
       "--sim, --device or --can the panel's configuration, read as tarvik-cli read reads it, is B.\n"
       "A .keys file compares the ГЗ and МОНТЕР keys alone, which it holds. Exit status 0 when they are the same, 4 when\n"
       "they differ, 2 when a file cannot be read, 3 when the panel cannot be read.",
       {"variant", "sim", "sim-image", "sim-fault", "sim-scenario", "device", "can", "key"}, {}, RunDiff,
       WithSimulationStreams({{0, nullptr, false, nullptr}, {1, nullptr, false, nullptr}})},
      {"report", "report IN OUT.pdf --variant guard|fire",
       "Writes the handover report of IN as a PDF: the object, the panel variant, the module\n"
       "addresses and a table of every element in use, with key codes masked (a PIN whole, a\n"
       "code but for its last four significant digits), page numbers and the date of the report.",
       {"variant"}, {}, RunReport, {{0, nullptr, false, nullptr}, {1, nullptr, true, ".pdf"}}},
      {"export", "export IN DIR --variant guard|fire",
       "Writes one CSV table per element kind of IN into the folder DIR (wires.csv, zones.csv,\n"
       "relays.csv, keys.csv ...): UTF-8 with a byte order mark, semicolon-separated, a header\n"
       "of the archive's field names, one line per element in use, values as the archive\n"
       "stores them. Prints the files written.",
       {"variant"}, {}, RunExport, {{0, nullptr, false, nullptr}}},
      {"import", "import IN DIR OUT --variant guard|fire",
       "Loads IN, replaces each element kind whose table is in DIR by the table's lines (the\n"
       "elements it does not list become unused) and saves the result as OUT, atomically.\n"
       "Every value is checked against what the editor allows; any bad cell refuses the\n"
       "whole import, and each is named by file, line and column.",
       {"variant"}, {}, RunImport, {{0, nullptr, false, nullptr}, {2, nullptr, true, nullptr}}},
  };
  return commands;
}
