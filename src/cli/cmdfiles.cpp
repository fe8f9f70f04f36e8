/*
 * Creates, converts and summarises configuration files without talking to a panel. Each command
 * checks the number of its arguments, the variant and the file extensions first, so that wrong
 * usage ends before a file is opened. It then makes or loads one panel object and either saves it
 * in the form the output's extension asks for or prints its summary. Results of loading and saving
 * go through one helper that turns them into a message and an exit status.
 */
#include <ostream>

#include "cli/commands.h"
#include "cli/configio.h"
#include "cli/summary.h"
#include "support/textescape.h"

namespace {

// Prints only on failure but returns the code either way, so a command can return the outcome of
// its last save directly.
TExitCode Report(const TCliResult& result, std::ostream& err) {
  if (!result.Ok()) err << "tarvik-cli: " << EscapeControls(result.Message, TLineBreaks::Keep) << "\n";
  return result.Code;
}

TExitCode UsageError(const std::string& message, std::ostream& err) {
  err << "tarvik-cli: " << message << " (see --help)\n";
  return ecUsage;
}

// The unnamed namespace keeps this helper local, so that other command files can define one of the
// same name without a clash at link time.
bool KnownKind(const std::string& path) {
  const std::string ext = FileExtension(path);
  return ext == ".cfg" || ext == ".keys" || ext == ".bin";
}

TPanelVariant VariantOption(const TCliArgs& args) { return VariantFromName(args.Option("variant").value_or("")); }

// The variant is the first positional argument here and not an option: in "new guard a.cfg"
// Positional[0] is guard and Positional[1] the output.
TExitCode RunNew(const TCliArgs& args, std::ostream&, std::ostream& err) {
  if (args.Positional.size() != 2) return UsageError("new needs a variant and an output file", err);
  const TPanelVariant variant = VariantFromName(args.Positional[0]);
  if (variant == TPanelVariant::None) return UsageError("variant must be guard or fire", err);
  if (!KnownKind(args.Positional[1])) return UsageError(args.Positional[1] + ": unknown file kind", err);
  auto panel = NewPanel(variant);
  return Report(SaveByExtension(*panel, args.Positional[1]), err);
}

TExitCode RunConvert(const TCliArgs& args, std::ostream&, std::ostream& err) {
  if (args.Positional.size() != 2) return UsageError("convert needs an input and an output file", err);
  const TPanelVariant variant = VariantOption(args);
  if (variant == TPanelVariant::None) return UsageError("--variant guard|fire is required", err);
  // Both names are checked before the input is loaded, so a wrong output extension is reported
  // without any work done.
  for (const std::string& path : args.Positional)
    if (!KnownKind(path)) return UsageError(path + ": unknown file kind", err);
  std::unique_ptr<TTarvik> panel;
  const TCliResult loaded = LoadConfigurationArgument(args.Positional[0], variant, panel);
  // The panel may be dereferenced only after this check.
  if (!loaded.Ok()) return Report(loaded, err);
  return Report(SaveByExtension(*panel, args.Positional[1]), err);
}

TExitCode RunShow(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  if (args.Positional.size() != 1) return UsageError("show needs one input file", err);
  const TPanelVariant variant = VariantOption(args);
  if (variant == TPanelVariant::None) return UsageError("--variant guard|fire is required", err);
  if (!KnownKind(args.Positional[0])) return UsageError(args.Positional[0] + ": unknown file kind", err);
  std::unique_ptr<TTarvik> panel;
  const TCliResult loaded = LoadConfigurationArgument(args.Positional[0], variant, panel);
  if (!loaded.Ok()) return Report(loaded, err);
  out << ConfigurationSummary(*panel);
  return ecOk;
}

}  // namespace

// The two empty lists of "new" mean that it takes neither options with a value nor flags; its only
// file is Positional[1], after the variant.
const std::vector<TCliCommand>& FileCommands() {
  static const std::vector<TCliCommand> commands = {
      {"new", "new guard|fire OUT",
       "Saves a new configuration of the variant to OUT (.cfg, .keys or .bin).", {}, {}, RunNew,
       {{1, nullptr, true, nullptr}}},
      {"convert", "convert IN OUT --variant guard|fire",
       "Loads IN into a new configuration of the variant and saves it as OUT.\n"
       "Kinds by extension: .cfg archive, .keys key file (guard), .bin memory image\n"
       "(as input a memory dump; as output the 32768 bytes a write leaves in the panel).",
       {"variant"}, {}, RunConvert, {{0, nullptr, false, nullptr}, {1, nullptr, true, nullptr}}},
      {"show", "show IN --variant guard|fire",
       "Prints the object details, the module addresses and the elements that differ\n"
       "from a new configuration, then the CRC16 of the configuration area a write leaves.",
       {"variant"}, {}, RunShow, {{0, nullptr, false, nullptr}}},
  };
  return commands;
}
