// --can IFACE beside --sim and --device: the options' rules, and what the tool says of
// an interface it cannot use. The way through a working interface is tested in the
// virtual machine (tests/guest), since this machine's kernel may have no CAN family.
#include "clitest.h"

namespace {

class CliCanTest : public CliTest {};

TEST_F(CliCanTest, OptionsAndUnusableInterfacesEndWithTheirMessage) {
  const struct {
    std::string Arguments;
    int Status;
    std::string Message;
  } cases[] = {
      {"read --can vcan0 --sim guard x.cfg", 1, "--sim, --device and --can exclude each other"},
      {"read --can vcan0 --device FT1 --key 1 x.cfg", 1, "--sim, --device and --can exclude each other"},
      {"read --can vcan0 x.cfg", 1, "--key is required with --can"},
      {"read --can vcan0 --key 1 --sim-image m.bin x.cfg", 1, "--sim-image needs --sim"},
      {"read --can \"\" --key 1 x.cfg", 1, "--can needs the CAN interface's name"},
      {"write --can vcan0 --key 1 x.cfg", 1, "--variant guard|fire is required with --can"},
      {"firmware flash --can vcan0 --type 2 f.enc", 1, "--key is required with --can"},
      {"read --can tarvik-none0 --key 1 x.cfg", 3, "CAN-интерфейс tarvik-none0 не найден"},
      {"read --can lo --key 1 x.cfg", 3, "lo не является CAN-интерфейсом"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const TRun run = RunCommand("cd " + Dir.string() + " && " + TARVIK_CLI + " " + c.Arguments);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_NE(run.Err.find("tarvik-cli: " + c.Message), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(Path("x.cfg")));
  }
}

}  // namespace
