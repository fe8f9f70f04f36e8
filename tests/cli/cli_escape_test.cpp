// Messages of the tool that quote a file's text or name show its control characters
// as \xHH, so that no crafted file can steer the terminal (set its title, clear it).
#include "clitest.h"

namespace {

class CliEscapeTest : public CliTest {};

bool HasControls(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (uint8_t(c) < 0x20 && c != '\n') || uint8_t(c) == 0x7F; });
}

TEST_F(CliEscapeTest, MessagesQuotingFilesShowControlCharactersEscaped) {
  Write("scenario.txt", "1 \x1B]0;owned\x07 wire 5\n");
  ASSERT_EQ(Run("new guard " + Path("a.cfg")).Status, 0);
  const std::string bell = Path("\x07") + "a.cfg";
  const std::string folder = Path("tables\x1B[2J");
  const struct {
    std::string Arguments, Shown;
  } cases[] = {
      {"status --sim guard --sim-scenario " + Path("scenario.txt"), "\"\\x1B]0;owned\\x07\""},
      {"show '" + bell + "' --variant guard", "\\x07a.cfg: cannot open"},
      {"diff '" + bell + "' " + Path("a.cfg") + " --variant guard", "\\x07a.cfg: cannot open"},
      {"import " + Path("a.cfg") + " '" + folder + "' " + Path("b.cfg") + " --variant guard", "tables\\x1B[2J"},
  };
  for (const auto& c : cases) {
    const TRun run = Run(c.Arguments);
    EXPECT_NE(run.Status, 0) << c.Arguments;
    EXPECT_NE(run.Err.find(c.Shown), std::string::npos) << run.Err;
    EXPECT_FALSE(HasControls(run.Err)) << run.Err;
  }
}

}  // namespace
