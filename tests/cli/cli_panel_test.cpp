// tarvik-cli against the simulated panel: read, write, events.
#include <algorithm>
#include <cctype>
#include <vector>

#include "clitest.h"
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

// Drives the read, write, events and devices commands of tarvik-cli, mostly against a simulated
// panel. Panel memory passes from one run to another through files: --sim-dump-after saves it and
// --sim-image loads it, which is how a write is followed by a read or a journal listing. Exit
// status 0 means success, 1 a usage error, 2 a file error and 3 a failure of the panel or adapter.
// A parameterised suite then pairs simulated faults with both commands and both variants,
// expecting an exact message or a silent success.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CliPanelTest : public CliTest {};

TEST_F(CliPanelTest, ReadsWritesAndReadsBackBothVariants) {
  // The list holds const char*, so the std::string loop variable is what lets the + expressions
  // below build names and arguments.
  for (const std::string variant : {"guard", "fire"}) {
    const std::string sim = " --sim " + variant;
    ASSERT_EQ(Run("read" + sim + " " + Path(variant + ".cfg")).Status, 0) << variant;
    // Change the object details and write them back, then read the panel again.
    const bool guard = variant == "guard";
    std::unique_ptr<TTarvik> panel;
    if (guard) panel = std::make_unique<TTarvikGuard>();
    else panel = std::make_unique<TTarvikFire>();
    panel->NewConfiguration();
    // LoadDump takes a memory image, so the archive just read goes through convert first.
    ASSERT_EQ(Run("convert " + Path(variant + ".cfg") + " " + Path(variant + "-read.bin") + " --variant " + variant).Status, 0);
    ASSERT_TRUE(panel->LoadDump(Path(variant + "-read.bin")));
    // The same two edits serve both classes, so indexes 200 and 63 and the values set must be
    // valid for guard and fire alike.
    panel->Wires.Find(200, true)->WireType = 1;
    panel->Relays.Find(63, true)->DelayTime = 0x85;
    const std::string changed = Path(variant + "-changed.cfg");
    // The flag that chose the class above also chooses the saver, which keeps object and archive
    // format paired.
    ASSERT_TRUE(guard ? SaveGuardConfig(panel.get(), changed).Ok() : SaveFireConfig(panel.get(), changed).Ok());
    const TRun written = Run("write" + sim + " --sim-dump-after " + Path(variant + "-after.bin") + " " + changed);
    ASSERT_EQ(written.Status, 0) << written.Err;
    // The expected image comes from the same archive by file conversion alone, with no panel
    // involved, so the protocol write is checked against an independent path.
    ASSERT_EQ(Run("convert " + changed + " " + Path(variant + "-expected.bin") + " --variant " + variant).Status, 0);
    const std::string after = Read(Path(variant + "-after.bin"));
    const std::string expected = Read(Path(variant + "-expected.bin"));
    ASSERT_EQ(after.size(), 32768u);
    // Compares 0x5000 - 0x20 = 20448 bytes of configuration. The first 0x20 bytes and everything
    // from 0x5000 up are left out, because the journal lives there and a write session adds events
    // to it, so those parts need not match a converted file.
    EXPECT_EQ(after.substr(0x20, 0x5000 - 0x20), expected.substr(0x20, 0x5000 - 0x20)) << variant;
    // The panel's memory, read back through the protocol, holds the written configuration.
    const TRun reread = Run("read" + sim + " --sim-image " + Path(variant + "-after.bin") + " " + Path(variant + "-again.bin"));
    ASSERT_EQ(reread.Status, 0) << reread.Err;
    EXPECT_EQ(Read(Path(variant + "-again.bin")).substr(0x20, 0x5000 - 0x20), expected.substr(0x20, 0x5000 - 0x20));
  }
}

TEST_F(CliPanelTest, RefusedKeyExitsThreeWithThePanelsMessageAndWritesNothing) {
  // The simulated panel does not know this key. The refusal has to come before the output file is
  // created, or x.cfg would exist below.
  const TRun read = Run("read --sim guard --key 123456 " + Path("x.cfg"));
  EXPECT_EQ(read.Status, 3);
  EXPECT_NE(read.Err.find("Ключ не опознан - доступ запрещен!"), std::string::npos) << read.Err;
  EXPECT_FALSE(fs::exists(Path("x.cfg")));
  // A valid input file leaves the key as the only thing that can make the write fail.
  ASSERT_EQ(Run("new fire " + Path("f.cfg")).Status, 0);
  const TRun write = Run("write --sim fire --key 99 --sim-dump-after " + Path("d.bin") + " " + Path("f.cfg"));
  EXPECT_EQ(write.Status, 3);
  // The memory dump is saved only after a write that went through.
  EXPECT_FALSE(fs::exists(Path("d.bin")));
}

TEST_F(CliPanelTest, WritingTheOtherVariantIsRefused) {
  ASSERT_EQ(Run("new guard " + Path("g.cfg")).Status, 0);
  const TRun run = Run("write --sim fire " + Path("g.cfg"));
  EXPECT_EQ(run.Status, 2) << "the fire panel object finds no fire entry in a guard archive";
  // Same mismatch, other file kind: an archive names its variant through its entries, a memory
  // image does not, so the result changes from 2 to 0.
  const TRun bin = Run("new guard " + Path("g.bin"));
  ASSERT_EQ(bin.Status, 0);
  const TRun mixed = Run("write --sim fire " + Path("g.bin"));
  EXPECT_EQ(mixed.Status, 0) << "a memory image has no variant of its own: " << mixed.Err;
}

// The simulated panel's clock is the wall clock, so both journals come from one memory image.
TEST_F(CliPanelTest, EventsOldestFirstFromThePanelAndFromADump) {
  for (const std::string variant : {"guard", "fire"}) {
    ASSERT_EQ(Run("new " + variant + " " + Path("n.cfg")).Status, 0);
    // The write puts its own session in the journal, and the dump then serves as the one source
    // for both listings below.
    ASSERT_EQ(Run("write --sim " + variant + " --sim-dump-after " + Path("m.bin") + " " + Path("n.cfg")).Status, 0);
    const TRun live = Run("events --sim " + variant + " --sim-image " + Path("m.bin"));
    ASSERT_EQ(live.Status, 0) << live.Err;
    const std::vector<std::string> lines = Lines(live.Out);
    // A minimum of 20 lines keeps the order check from passing on an empty or nearly empty
    // listing.
    ASSERT_GE(lines.size(), 20u) << variant;
    // String order equals time order only while each line leads with date and time, largest unit
    // first. A change of the date format breaks this check even if the events stay in order.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end())) << "lines begin with the date and time";
    EXPECT_NE(live.Out.find("Вход в программирование"), std::string::npos) << "the write logged its session";
    // Here the image is parsed straight from the file, with no panel exchange; the result must
    // equal the live listing line for line.
    const TRun dumped = Run("events " + Path("m.bin") + " --variant " + variant);
    ASSERT_EQ(dumped.Status, 0) << dumped.Err;
    EXPECT_EQ(Lines(dumped.Out), lines) << variant;
  }
}

TEST_F(CliPanelTest, UsageAndFileErrors) {
  EXPECT_EQ(Run("read " + Path("x.cfg")).Status, 1);
  EXPECT_EQ(Run("read --sim water " + Path("x.cfg")).Status, 1);
  EXPECT_EQ(Run("events").Status, 1);
  // The same missing file gives 1 here and 2 in the next check: the options are judged before the
  // file is opened.
  EXPECT_EQ(Run("events " + Path("none.bin")).Status, 1) << "a dump needs --variant";
  EXPECT_EQ(Run("events " + Path("none.bin") + " --variant guard").Status, 2);
  EXPECT_EQ(Run("read --sim guard --sim-image " + Path("none.bin") + " " + Path("x.cfg")).Status, 2);
  EXPECT_EQ(Run("write --sim guard " + Path("none.cfg")).Status, 2);
  // Three of the commands above name x.cfg as their output, and none may leave it behind.
  EXPECT_FALSE(fs::exists(Path("x.cfg")));
}

// The output is checked before the panel is asked: a panel that would fall silent
// never gets the chance, and the file error comes at once.
TEST_F(CliPanelTest, OutputAndKeyAreCheckedBeforeThePanelIsAsked) {
  ASSERT_EQ(Run("new guard " + Path("g.cfg")).Status, 0);
  // A run that reached this panel would end in an exchange error with status 3, so a 1 or 2 from
  // these rows proves the check came first.
  const std::string silent = " --sim guard --sim-fault silent-read,silent-write ";
  fs::create_directory(Dir / "folder");
  // The target is relative to the link's own folder and does not exist yet, so the link dangles
  // until the last read of this test creates linked.cfg.
  fs::create_symlink("folder/linked.cfg", Dir / "link.cfg");
  struct TCase {
    std::string Arguments;
    int Status;
    std::string Path;  // named once in the message
  };
  // A missing folder, or a key file asked of a fire panel, is a file error (2); a folder as output
  // or a .cfg name for the dump is a usage error (1). The last three keys fail for a non-hex
  // letter, for 15 digits where a key has 14, and for being empty.
  const TCase cases[] = {
      {"read" + silent + Path("missing/x.cfg"), 2, Path("missing/x.cfg")},
      {"read" + silent + Path("folder"), 1, Path("folder")},
      {"read --sim fire --sim-fault silent-read " + Path("x.keys"), 2, Path("x.keys")},
      {"write" + silent + "--sim-dump-after " + Path("missing/d.bin") + " " + Path("g.cfg"), 2, Path("missing/d.bin")},
      {"write" + silent + "--sim-dump-after " + Path("d.cfg") + " " + Path("g.cfg"), 1, Path("d.cfg")},
      {"read --sim guard --key 12G4 " + Path("x.cfg"), 1, ""},
      {"read --sim guard --key 123456789012345 " + Path("x.cfg"), 1, ""},
      {"write --sim guard --key '' " + Path("g.cfg"), 1, ""},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments << "\n" << run.Err;
    // An empty string is found at any position, so the once-only check below would fail for the
    // key rows.
    if (c.Path.empty()) continue;
    const size_t named = run.Err.find(c.Path);
    EXPECT_NE(named, std::string::npos) << run.Err;
    // Searching again from one past the first hit finds a second mention. If the first search
    // failed, npos + 1 wraps to 0 and this one merely repeats it.
    EXPECT_EQ(run.Err.find(c.Path, named + 1), std::string::npos) << "named once: " << run.Err;
  }
  EXPECT_FALSE(fs::exists(Path("x.cfg")));
  // A link is saved through: the file it points to is written, the link stays.
  ASSERT_EQ(Run("read --sim guard " + Path("link.cfg")).Status, 0);
  // is_symlink examines the link itself, so a save that replaced the link with a plain file would
  // fail here.
  EXPECT_TRUE(fs::is_symlink(Dir / "link.cfg"));
  EXPECT_TRUE(fs::is_regular_file(Dir / "folder/linked.cfg"));
}

// One row of the fault table: what to run and how it must end. The rows hold bare pointers, which
// is fine because they point to string literals that live as long as the program.
struct TFaultCase {
  const char* Command;  // read or write
  const char* Variant;
  // Comma-separated list, as in "silent-read,nonsense"; an unknown name anywhere in it is a usage
  // error.
  const char* Faults;
  int Status;
  const char* Message;  // the window's message, as the terminal shows it; empty for none
};

// WithParamInterface is mixed in rather than TestWithParam, which would bring a second
// ::testing::Test base beside the one CliTest already has.
class CliFaultTest : public CliTest, public ::testing::WithParamInterface<TFaultCase> {};

// Each simulated fault ends as the window ends it: the same message, and exit 3 for
// a panel that failed, within its deadlines (the run is cut off after 20 s). Only a
// pulled adapter ends otherwise: the tool names it at once, where the window waits
// for the exchange deadline. A failed read leaves the file it was to write as it was,
// and a write never touches its input.
TEST_P(CliFaultTest, EndsWithTheWindowsMessage) {
  const TFaultCase& c = GetParam();
  const std::string variant = c.Variant;
  ASSERT_EQ(Run("new " + std::string(variant) + " " + Path("in.cfg")).Status, 0);
  const std::string input = Read(Path("in.cfg"));
  Write("out.cfg", "an older file");
  const bool write = std::string(c.Command) == "write";
  const std::string file = write ? Path("in.cfg") : Path("out.cfg");
  const TRun run = RunCommand("timeout 20 " + std::string(TARVIK_CLI) + " " + c.Command + " --sim " + variant +
                              " --sim-fault " + c.Faults + " " + file);
  EXPECT_EQ(run.Status, c.Status) << run.Err;
  if (*c.Message)
    EXPECT_EQ(run.Err, std::string("tarvik-cli: ") + c.Message + "\n");
  else
    EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Read(Path("in.cfg")), input);
  if (!write && c.Status != 0) EXPECT_EQ(Read(Path("out.cfg")), "an older file");
  if (!write && c.Status == 0)
    EXPECT_EQ(ConfigFileVariant(Path("out.cfg")), variant == "guard" ? TPanelVariant::Guard : TPanelVariant::Fire);
}

const char* const ExchangeError = "Ошибка обмена с устройством.";
const char* const ReadCrcError = "Ошибка чтения конфигурации (не совпадает CRC)!";
const char* const WriteCrcError = "Ошибка записи конфигурации (не совпадает CRC)!";
const char* const WriteRefused = "Запись не авторизована!\nТребуется МАСТЕР-ключ.";
const char* const AdapterGone = "Фенра не подключено";
// A simulated panel that reports the other variant is named, for reading as for writing.
const char* const GuardReportsFire =
    "Ожидался прибор «Тарвик», а подключен прибор «Тарвик-Ф».\nОбмен с прибором другого типа невозможен.";
const char* const FireReportsGuard =
    "Ожидался прибор «Тарвик-Ф», а подключен прибор «Тарвик».\nОбмен с прибором другого типа невозможен.";

// The faults of the adapter and its USB link, every one for both commands and both
// variants (a fault that does not touch a command's exchanges lets it succeed, so each
// command and variant has its success here), and a few faults of the panel itself, as
// the terminal shows them: messages of two lines, a panel of the other variant for
// reading and for writing, a read failed after its whole transfer and one that waited
// out the exchange deadline, a write the panel's restart broke off. The session meets
// every panel fault, both commands and both variants, in virtual time
// (tests/e2e/sessionfault_test.cpp).
INSTANTIATE_TEST_SUITE_P(
    EveryFault, CliFaultTest,
    ::testing::Values(
        TFaultCase{"read", "guard", "adapter-checksum", 0, ""},
        TFaultCase{"read", "fire", "adapter-checksum", 0, ""},
        TFaultCase{"write", "guard", "adapter-checksum", 0, ""},
        TFaultCase{"write", "fire", "adapter-checksum", 0, ""},
        TFaultCase{"read", "guard", "adapter-noise", 0, ""},
        TFaultCase{"read", "fire", "adapter-noise", 0, ""},
        TFaultCase{"write", "guard", "adapter-noise", 0, ""},
        TFaultCase{"write", "fire", "adapter-noise", 0, ""},
        TFaultCase{"read", "guard", "unplug-read", 3, AdapterGone},
        TFaultCase{"read", "fire", "unplug-read", 3, AdapterGone},
        TFaultCase{"write", "guard", "unplug-read", 0, ""},
        TFaultCase{"write", "fire", "unplug-read", 0, ""},
        TFaultCase{"read", "guard", "unplug-write", 0, ""},
        TFaultCase{"read", "fire", "unplug-write", 0, ""},
        TFaultCase{"write", "guard", "unplug-write", 3, AdapterGone},
        TFaultCase{"write", "fire", "unplug-write", 3, AdapterGone},
        TFaultCase{"read", "guard", "silent-read", 3, ExchangeError},
        TFaultCase{"read", "fire", "crc-mismatch", 3, ReadCrcError},
        TFaultCase{"write", "guard", "refuse-write", 3, WriteRefused},
        TFaultCase{"write", "fire", "restart-write", 3, WriteCrcError},
        TFaultCase{"read", "guard", "wrong-variant", 3, GuardReportsFire},
        TFaultCase{"write", "fire", "wrong-variant", 3,
                   "Конфигурация составлена для прибора «Тарвик-Ф», а подключен прибор «Тарвик».\n"
                   "Запись конфигурации другого типа прибора невозможна."},
        TFaultCase{"read", "guard", "silent-read,nonsense", 1,
                   "unknown simulated fault \"nonsense\" (known: silent-read, silent-write, lose-crc, crc-mismatch, "
                   "refuse-write, erase-error, status-before-key, wrong-variant, adapter-checksum, adapter-noise, "
                   "unplug-read, unplug-write, restart-read, restart-write) (see --help)"}),
    [](const ::testing::TestParamInfo<TFaultCase>& info) {
      std::string name = std::string(info.param.Command) + "_" + info.param.Variant + "_" + info.param.Faults;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The journal of a panel of the other variant would be read in the wrong layout.
TEST_F(CliPanelTest, EventsOfAPanelOfTheOtherVariantAreNotRead) {
  for (const auto& [variant, message] : {std::pair{"guard", GuardReportsFire}, std::pair{"fire", FireReportsGuard}}) {
    const TRun run = Run(std::string("events --sim ") + variant + " --sim-fault wrong-variant");
    EXPECT_EQ(run.Status, 3) << variant;
    EXPECT_EQ(run.Err, std::string("tarvik-cli: ") + message + "\n");
    EXPECT_EQ(run.Out, "");
  }
}

TEST_F(CliPanelTest, RealAdapterOptions) {
  ASSERT_EQ(Run("new guard " + Path("g.cfg")).Status, 0);
  const std::string out = " " + Path("x.cfg"), in = " " + Path("g.cfg");
  const std::vector<std::string> refused = {
      "read --sim guard --device FN1 --key 1" + out,
      "read --device FN1" + out,
      "read --device FN1 --key 1 --sim-image " + Path("g.bin") + out,
      "write --device FN1 --key 1 --variant guard --sim-dump-after " + Path("d.bin") + in,
      "write --device FN1 --key 1" + in,
      "events --device FN1 --sim fire",
  };
  for (const std::string& bad : refused) {
    const TRun run = Run(bad);
    EXPECT_EQ(run.Status, 1) << bad << "\n" << run.Err;
    EXPECT_NE(run.Err.find("(see --help)"), std::string::npos) << bad;
  }
  const TRun absent = Run("read --device NOSUCHFENRA0 --key 1" + out);
  EXPECT_EQ(absent.Status, 3);
  EXPECT_EQ(absent.Err, "tarvik-cli: NOSUCHFENRA0: Фенра не подключен.\n");
  EXPECT_FALSE(fs::exists(Path("x.cfg")));
}

// No adapter is attached where the tests run; any that is shows as description and serial.
TEST_F(CliPanelTest, DevicesListsTheAttachedAdapters) {
  const TRun run = Run("devices");
  EXPECT_EQ(run.Status, 0) << run.Err;
  // With no adapter attached the loop body never runs, so empty output passes as well.
  for (const std::string& line : Lines(run.Out)) EXPECT_NE(line.find('\t'), std::string::npos) << line;
  EXPECT_EQ(Run("devices extra").Status, 1);
}

}  // namespace
