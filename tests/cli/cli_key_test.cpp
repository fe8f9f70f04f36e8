// The key to present read from a file or from standard input, out of the process list.
#include "clitest.h"

namespace {

class CliKeyTest : public CliTest {
protected:
  // The read of the simulated guard panel, whose МАСТЕР key is 0593, with the key
  // options given and standard input from the file "stdin.txt".
  TRun Read(const std::string& keyOptions) {
    return RunCommand("(" + std::string(TARVIK_CLI) + " read --sim guard " + keyOptions + " " + Path("g.cfg") + " <" +
                      Path("stdin.txt") + ")");
  }
};

TEST_F(CliKeyTest, KeyFromAFileOrStandardInputIsPresented) {
  const struct {
    const char* Name;
    std::string KeyFile, Input, Options;
  } cases[] = {
      {"file", "0593\n", "", "--key-file " + Path("key.txt")},
      {"file with CR LF and a second line", "0593\r\nnot read\n", "", "--key-file " + Path("key.txt")},
      {"file without line end", "0593", "", "--key-file " + Path("key.txt")},
      {"standard input", "", "0593\r\n", "--key -"},
      {"standard input, one line of several", "", "0593\nFFFF\n", "--key -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Write("key.txt", c.KeyFile);
    Write("stdin.txt", c.Input);
    fs::remove(Path("g.cfg"));
    const TRun run = Read(c.Options);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(fs::exists(Path("g.cfg")));
  }
}

TEST_F(CliKeyTest, AWrongKeyInAFileFailsAsAWrongKeyDoes) {
  Write("key.txt", "123456\n");
  Write("stdin.txt", "123456\n");
  const TRun given = Read("--key 123456");
  ASSERT_EQ(given.Status, 3);
  for (const std::string options : {"--key-file " + Path("key.txt"), std::string("--key -")}) {
    const TRun run = Read(options);
    EXPECT_EQ(run.Status, given.Status) << options;
    EXPECT_EQ(run.Err, given.Err) << options;
    EXPECT_FALSE(fs::exists(Path("g.cfg")));
  }
}

TEST_F(CliKeyTest, UnreadableOrMalformedKeySourcesAreRefusedWithoutShowingTheKey) {
  Write("stdin.txt", "");
  Write("bad.txt", "05G3secret\n");
  Write("blank.txt", "\n0593\n");
  Write("big.txt", std::string(5000, '0'));
  const struct {
    std::string Options;
    int Status;
    std::string Message;
  } cases[] = {
      {"--key-file " + Path("missing.txt"), 2, Path("missing.txt") + ": cannot open: No such file or directory"},
      {"--key-file " + Dir.string(), 2, Dir.string() + ": not a regular file"},
      {"--key-file " + Path("big.txt"), 2, Path("big.txt") + ": larger than 4 KiB, not a key file"},
      {"--key-file " + Path("bad.txt"), 2, Path("bad.txt") + ": its first line is not a key of 1 to 14 hex digits"},
      {"--key-file " + Path("blank.txt"), 2, Path("blank.txt") + ": its first line holds no key"},
      {"--key -", 2, "--key -: the line on standard input holds no key"},
      {"--key 0593 --key-file " + Path("bad.txt"), 1, "--key and --key-file exclude each other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Options);
    const TRun run = Read(c.Options);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_NE(run.Err.find("tarvik-cli: " + c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("secret"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("g.cfg")));
  }
}

// Every command that presents a key takes it from a file too, and says so in its usage.
TEST_F(CliKeyTest, EveryKeyCommandTakesAKeyFileAndTheHelpSaysWhichToPrefer) {
  Write("key.txt", "0862\n");
  ASSERT_EQ(Run("new fire " + Path("f.cfg")).Status, 0);
  const TRun write = Run("write --sim fire --key-file " + Path("key.txt") + " " + Path("f.cfg"));
  EXPECT_EQ(write.Status, 0) << write.Err;
  const TRun diff = Run("diff " + Path("f.cfg") + " --sim fire --key-file " + Path("key.txt") + " --variant fire");
  EXPECT_EQ(diff.Status, 4) << "read with the key, it differs from the demo: " << diff.Err;
  const TRun flash = Run("firmware flash --sim fire --key-file " + Path("missing.txt") + " --type 2 " + Path("f.cfg"));
  EXPECT_EQ(flash.Status, 2);
  EXPECT_NE(flash.Err.find("missing.txt: cannot open"), std::string::npos) << flash.Err;

  const TRun help = Run("--help");
  EXPECT_NE(help.Out.find("Prefer --key-file or --key -"), std::string::npos) << help.Out;
  for (const char* command : {"read", "write", "diff", "firmware"}) {
    const TRun usage = Run(std::string(command) + " --help");
    EXPECT_NE(usage.Out.find("[--key KEY|- | --key-file FILE]"), std::string::npos) << command;
  }
}

}  // namespace
