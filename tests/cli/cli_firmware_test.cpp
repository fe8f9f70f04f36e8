// tarvik-cli firmware info and flash, the latter against the simulated installation.
#include "clitest.h"
#include "sim/simfirmware.h"

namespace {

// Runs the firmware commands of tarvik-cli end to end and judges them by exit status, stdout and
// stderr. Firmware files are built in memory and written to the test folder, or made by the tool's
// own sample command, and their paths go into the command line. In these cases 0 is success, 1 a
// usage error, 2 a firmware file that cannot be used and 3 an update that did not complete. The
// flash cases follow the update through the log on stderr.
class CliFirmwareTest : public CliTest {
protected:
  std::string FirmwareFile(const std::string& name, const TSimFirmware& firmware) {
    const std::vector<uint8_t> bytes = BuildSimFirmware(firmware);
    Write(name, std::string(bytes.begin(), bytes.end()));
    return Path(name);
  }
};

TEST_F(CliFirmwareTest, InfoPrintsTheFileAndItsRecords) {
  TSimFirmware firmware = SimFirmwarePages(2, 3, 4);
  firmware.Records.push_back({1, 5, 6});
  const TRun run = Run("firmware info " + FirmwareFile("qt2.enc", firmware));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "Версия файла: 1.3\nКлавиатура светодиодная QT-2\nHW=$3520  SW=$00010300\nстраниц=4\n"
            "record 1: data page 3, 2048 bytes\nrecord 2: data page 4, 2048 bytes\nrecord 3: range pages 5..6, no data\n");
}

TEST_F(CliFirmwareTest, PageNumbersPrintSigned) {
  TSimFirmware firmware = SimFirmwarePages(2, 0, 0);
  firmware.Records.push_back({1, uint32_t(-2), uint32_t(-1)});
  const std::string file = FirmwareFile("qt2.enc", firmware);
  const TRun run = Run("firmware info " + file);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("страниц=3\nrecord 1: data page 0, 2048 bytes\nrecord 2: range pages -2..-1, no data\n"),
            std::string::npos)
      << run.Out;
  const TRun flash = Run("firmware flash --sim guard --type 2 " + file);
  EXPECT_EQ(flash.Status, 2) << flash.Err;
  EXPECT_NE(flash.Err.find("отрицательным номером"), std::string::npos) << flash.Err;
}

// Such a file once passed info and had flash erase the module and send nothing.
TEST_F(CliFirmwareTest, AFileWhosePagesHoldNoByteIsRefusedBeforeTheModuleIsErased) {
  TSimFirmware firmware = SimFirmwarePages(2, 0, 0);
  firmware.Records = {{0, 0, 0}};
  const std::string file = FirmwareFile("empty.enc", firmware);
  const TRun info = Run("firmware info " + file);
  EXPECT_EQ(info.Status, 2) << info.Out;
  EXPECT_EQ(info.Out, "");
  EXPECT_EQ(info.Err, "tarvik-cli: " + file + ": файл прошивки без данных (ни одна страница не содержит байтов)\n");
  const TRun flash = Run("firmware flash --sim guard --sim-modules 2:4 --type 2 --timeout 5 " + file);
  EXPECT_EQ(flash.Status, 2) << flash.Err;
  EXPECT_EQ(flash.Err, info.Err) << "refused before the panel is asked";
}

TEST_F(CliFirmwareTest, SampleWritesAFileThatInfoReads) {
  ASSERT_EQ(Run("firmware sample --type 4 --pages 3 " + Path("ql2.enc")).Status, 0);
  const TRun run = Run("firmware info " + Path("ql2.enc"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("Модуль шлейфный выносной QL-2\nHW=$3540"), std::string::npos) << run.Out;
  // Three sample pages are numbered from 0, so the third record is page 2.
  EXPECT_NE(run.Out.find("record 3: data page 2, 2048 bytes\n"), std::string::npos);
}

TEST_F(CliFirmwareTest, BadFilesAndOptionsAreRefused) {
  Write("short.enc", std::string(282, '\0'));
  const struct {
    std::string Arguments;
    int Status;
    const char* Message;
  } cases[] = {
      {"firmware info " + Path("short.enc"), 2, "не файл прошивки"},
      {"firmware info " + Path("missing.enc"), 2, "missing.enc"},
      {"firmware info", 1, "needs one firmware file"},
      {"firmware", 1, "info, flash or sample"},
      {"firmware sample --type 13 " + Path("s.enc"), 1, "--type needs a module type 1..12"},
      {"firmware flash --sim guard " + Path("short.enc"), 1, "--type"},
      {"firmware flash --type 2 " + Path("short.enc"), 1, "--sim guard|fire, --device SERIAL or --can IFACE"},
      {"firmware flash --sim guard --type 2 " + Path("short.enc"), 2, "не файл прошивки"},
      {"firmware flash --sim guard --type 3 " + FirmwareFile("qt2.enc", SimFirmwarePages(2, 0, 0)), 2,
       "Модуль не соответствует файлу!"},
      {"firmware flash --sim guard --type 2 --sim-modules 2:x " + Path("qt2.enc"), 1, "TYPE:ADDRESS"},
      {"firmware flash --device X --type 2 " + Path("qt2.enc"), 1, "--key is required"},
  };
  for (const auto& c : cases) {
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments << "\n" << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Arguments << "\n" << run.Err;
  }
}

TEST_F(CliFirmwareTest, FlashUpdatesEveryModuleOfTheTypeAndLogsOnStderr) {
  const std::string file = FirmwareFile("qt2.enc", SimFirmwarePages(2, 0, 0));
  const TRun run = Run("firmware flash --sim guard --sim-modules 2:4 --type 2 " + file);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("Prog mode=1, Mod=2, Num=0\n"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Confirm erase Mod=2, Num=4\n"), std::string::npos);
  EXPECT_NE(run.Err.find("Last page confirmed, Mod=2, Num=1\n"), std::string::npos);
  EXPECT_NE(run.Err.find("Last page confirmed, Mod=2, Num=4\n"), std::string::npos);
  EXPECT_NE(run.Err.find("progress: "), std::string::npos);
  EXPECT_NE(run.Err.find("\nОбновление завершено успешно\n"), std::string::npos);
  EXPECT_TRUE(run.Out.empty());
}

TEST_F(CliFirmwareTest, FlashGivesUpAfterItsTimeout) {
  const std::string file = FirmwareFile("qt2.enc", SimFirmwarePages(2, 0, 1));
  // With stop=0 the module never completes the update, so --timeout 1 is what ends the run.
  const TRun run = Run("firmware flash --sim fire --sim-modules 2:7:stop=0 --type 2 --number 7 --timeout 1 " + file);
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_NE(run.Err.find("Prog mode=1, Mod=2, Num=7\n"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Обновление прервано\n"), std::string::npos);
  EXPECT_NE(LastLine(run.Err).find("no completion within 1 s"), std::string::npos) << run.Err;
}

// Ctrl+C while the update runs: it stops at once and says so.
TEST_F(CliFirmwareTest, InterruptAbortsTheUpdate) {
  const std::string file = FirmwareFile("qt2.enc", SimFirmwarePages(2, 0, 3));
  const std::string err = Path("stderr.txt");
  // The script needs the tool's pid, so it starts it in the background and polls the log, at most
  // 400 times 0.05 s, before sending SIGINT. A shell without job control starts background
  // commands with SIGINT ignored, so the signal works only if the tool installs its own handler.
  // The closing wait makes the script's exit status the tool's.
  Write("interrupt.sh", std::string(TARVIK_CLI) + " firmware flash --sim guard --type 2 --number 1 " + file + " 2>" + err +
                            " &\npid=$!\nn=0\n"
                            "until grep -q 'Prog mode' " + err + " 2>/dev/null || [ $n -ge 400 ]; do sleep 0.05; n=$((n+1)); done\n"
                            "kill -INT $pid\nwait $pid\n");
  // std::system returns a wait status, not an exit code, hence the WIFEXITED and WEXITSTATUS
  // decoding.
  const int raw = std::system(("sh " + Path("interrupt.sh")).c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 3);
  const std::string text = Read(err);
  EXPECT_NE(text.find("Prog mode=1, Mod=2, Num=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Обновление прервано\n"), std::string::npos) << text;
  // Shows that the signal landed before the update had finished by itself.
  EXPECT_EQ(text.find("All modules confirmed"), std::string::npos);
}

}  // namespace
