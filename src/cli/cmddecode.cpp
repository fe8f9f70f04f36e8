// tarvik-cli decode: names the CAN frames of a traffic log, as the CAN log view does.
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>

#include "cli/commands.h"
#include "cli/systemstate.h"
#include "model/canframetext.h"
#include "model/tarvikpanels.h"
#include "support/textescape.h"

namespace {

// Reads one line of at most MaxFrameTextLine + 1 characters; the rest of a longer line
// is skipped, so that no line is held whole however long it is. False at the end.
bool ReadBoundedLine(std::istream& in, std::string& line) {
  // Cleared first because the caller passes the same string for each line.
  line.clear();
  // Tells a blank line from the end of the input: "\n" gives true with an empty line, the end at
  // once gives false, and a last line without a line feed still gives true.
  bool any = false;
  // c is an int and not a char, so that a byte 0xFF is not mistaken for EOF.
  for (int c; (c = in.get()) != EOF;) {
    any = true;
    if (c == '\n') return true;
    // With <= one character beyond the limit is kept. A line that is too long thus stays longer
    // than MaxFrameTextLine and is not cut to a length that would pass: were the limit 4, a line
    // of 10 characters would be held as 5.
    if (line.size() <= MaxFrameTextLine) line += char(c);
  }
  return any;
}

// rfind with position 0 tests only the start of the line, so the three bytes are left alone
// elsewhere.
void SkipByteOrderMark(std::string& line) {
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
}

// state, when given, is handed every frame as the program would hand it.
TExitCode DecodeStream(std::istream& in, const std::string& name, std::ostream& out, std::ostream& err,
                       TTarvik* state) {
  // Once a malformed line has set ecInput it stays, whatever good lines follow, while decoding
  // goes on to the end.
  TExitCode code = ecOk;
  std::string line, error;
  // Blank lines, comments and malformed lines are counted too, so the number in a message is the
  // one a text editor shows.
  for (int number = 1; ReadBoundedLine(in, line); ++number) {
    if (number == 1) SkipByteOrderMark(line);
    TFrameText frame;
    switch (ParseFrameText(line, frame, error)) {
      case TFrameTextKind::Frame:
        // Every parsed frame is printed, but only one that IsPanelMessage accepts changes the
        // panel object; state is null without --state.
        out << DecodedFrameLine(frame) << "\n";
        if (state && IsPanelMessage(frame))
          state->DispatchFrame(frame.Frame.Id, frame.Frame.Data.data(), frame.Frame.Len);
        break;
      case TFrameTextKind::Skip: break;
      case TFrameTextKind::Malformed:
        err << "tarvik-cli: " << EscapeControls(name) << ":" << number << ": " << EscapeControls(error) << "\n";
        code = ecInput;
        break;
    }
  }
  return code;
}

TExitCode RunDecode(const TCliArgs& args, std::ostream& out, std::ostream& err) {
  if (VariantFromName(args.Option("variant").value_or("")) == TPanelVariant::None) {
    err << "tarvik-cli: decode needs --variant guard|fire (see --help)\n";
    return ecUsage;
  }
  if (args.Positional.size() > 1) {
    err << "tarvik-cli: decode reads one file or - (see --help)\n";
    return ecUsage;
  }
  // No argument and "-" both mean standard input, and messages then name the source as "-".
  const std::string path = args.Positional.empty() ? "-" : args.Positional[0];
  // The panel object the frames leave their state in; it sends nothing (no adapter).
  const std::unique_ptr<TTarvik> state =
      args.Option("state") ? MakePanel(VariantFromName(*args.Option("variant"))) : nullptr;
  TExitCode code = ecOk;
  if (path == "-") {
    code = DecodeStream(std::cin, "-", out, err, state.get());
  } else {
    // Binary mode hands over the bytes as they are in the file, without a translation of line ends
    // on any platform.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      err << "tarvik-cli: " << EscapeControls(path) << ": cannot open\n";
      return ecInput;
    }
    code = DecodeStream(file, path, out, err, state.get());
  }
  // The state is printed even after malformed lines, since it reflects the frames that were
  // accepted; the exit status still tells of the bad ones.
  if (state) {
    out << "\n";
    PrintSystemState(*state, out);
  }
  return code;
}

}  // namespace

// --state stands in the second list, that of the flags, because it takes no value.
const std::vector<TCliCommand>& DecodeCommands() {
  static const std::vector<TCliCommand> commands = {
      {"decode", "decode [FILE|-] --variant guard|fire [--state]",
       "Reads CAN frames as text, one a line, from FILE or (without it, or with -) the standard\n"
       "input, and prints for each its time when the line has one, P-S, the identifier, the data\n"
       "and the command's name, separated by tabs, as the CAN log view shows them. --variant\n"
       "names the panel the traffic was taken from. Accepted lines:\n"
       "  (1700000000.123456) can0 08510305#0305 R    the candump -L log (the direction R or T\n"
       "                                              of candump -x and asc2log is optional)\n"
       "  08510305#0305                               a plain frame (up to 8 bytes)\n"
       "  1-0<TAB>08510305<TAB>[03 05]<TAB>...          the CAN log view's clipboard copy\n"
       "Frames of other kinds are printed with what they are in place of the command's name:\n"
       "11-bit identifiers (701#05), remote requests (#R, #R2), error frames (20000080#...),\n"
       "CAN FD frames (##) and length codes above 8 (_9 to _F); the first two and error frames\n"
       "without P-S.\n"
       "Blank lines, comments (#...) and the copy's header line are skipped. A malformed line is\n"
       "reported on the standard error with its line number and skipped, control characters\n"
       "written as \\xHH; the exit status is then 2. Nothing is sent to any device.\n"
       "--state: after the frames, a blank line and the state they left in a panel object of\n"
       "the variant, printed as tarvik-cli status prints it. Only data frames with a 29-bit\n"
       "identifier and at most 8 bytes reach the panel object.",
       {"variant"}, {"state"}, RunDecode},
  };
  return commands;
}
