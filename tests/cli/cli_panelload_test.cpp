// The commands that load a file for the panel (write, events of a dump) quote a file
// they cannot load as the file commands do: control characters in its name escaped.
#include "clitest.h"

namespace {

class CliPanelLoad : public CliTest {};

TEST_F(CliPanelLoad, AFileThatCannotBeLoadedIsNamedWithItsControlCharactersEscaped) {
  const std::string bell = Path("\x07") + "a";
  const struct {
    std::string Arguments, Shown;
  } cases[] = {
      {"write --sim guard '" + bell + ".cfg'", "\\x07a.cfg: cannot open"},
      {"events '" + bell + ".bin' --variant guard", "\\x07a.bin: no such file"},
  };
  for (const auto& c : cases) {
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, 2) << c.Arguments;
    EXPECT_NE(run.Err.find(c.Shown), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find('\x07'), std::string::npos) << run.Err;
  }
}

}  // namespace
