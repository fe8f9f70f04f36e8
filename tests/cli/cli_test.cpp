// Runs the real tarvik-cli binary on files in a temporary folder.
#include <algorithm>

#include "clitest.h"
#include "files/configarchive.h"
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "support/crc16.h"

namespace {

// A guard configuration with something in most element kinds.
void FillGuard(TTarvikGuard& guard) {
  // The configuration is reset first, and the lines after it set only the fields that the tests
  // look for.
  guard.NewConfiguration();
  guard.ObjectName = "Склад №3";
  guard.TypePCN = 2;
  // 0x5 sets bits 0 and 2. Counted from one these are 1 and 3, the numbers that the show test
  // expects after QL-2.
  guard.ModuleMasks[4] = 0x5;
  guard.Wires.Find(7, true)->WireType = 1;
  guard.Wires.Find(7, true)->ZoneIndex = 2;
  guard.Zones.Find(2, true)->AckTime = 30;
  guard.Zones.Find(2, true)->AckButtonIndex = 1;
  TTarvikRelay* relay = guard.Relays.Find(3, true);
  relay->RelayType = 2;
  // 0x81 sets bits 0 and 7 of the first mask byte, so both ends of the byte are in use.
  relay->WiresMask[0] = 0x81;
  relay->TroublesMask = 0x41;
  guard.Sirens.Find(1, true)->SirenType = 0x11;
  // The two keys differ in level on purpose of the key file test: the level 0 code is lost on the
  // way through a .keys file, and the level 1 code below survives. Both have the full 14 digits,
  // so they can be searched for exactly as written here.
  guard.Keys.FindByLevel(0, 4, true)->Digits = "0123456789ABCD";
  guard.Keys.FindByLevel(1, 2, true)->Digits = "00000000C0FFEE";
}

// The fire counterpart also fills element kinds that the guard variant has no tables for, such as
// QdRelays and ExtSirens. Fire keys are found by index alone and carry their level as a field,
// where guard keys are found by level and index.
void FillFire(TTarvikFire& fire) {
  fire.NewConfiguration();
  fire.VerificationTime = 90;
  fire.Wires.Find(9, true)->WireType = 2;
  fire.Zones.Find(5, true)->ZoneType = 1;
  fire.QdRelays.Find(95, true)->RelayType = 1;
  fire.ExtSirens.Find(200, true)->ZoneIndex = 7;
  TTarvikKey* key = fire.Keys.Find(3, true);
  key->Level = 2;
  key->Digits = "ABCDEF01234567";
}

}  // namespace

TEST_F(CliTest, HelpForProgramAndCommands) {
  // Help was asked for, so it goes to standard output with status 0, unlike the usage errors of
  // the next test.
  for (const char* args : {"--help", "new --help", "convert --help", "show --help"}) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 0) << args;
    EXPECT_NE(run.Out.find("Usage: tarvik-cli"), std::string::npos) << args;
  }
}

TEST_F(CliTest, UsageErrorsExitOneAndWriteNothing) {
  // Covers no command at all, an unknown command, missing arguments, an unknown variant, an output
  // extension of no known kind, convert without --variant and an unknown option.
  for (const std::string args : {"", "bogus", "new", "new water x.cfg", "new guard out.txt",
                                 "convert a.cfg b.cfg", "show a.cfg --variant steam", "show --wat"}) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 1) << args;
    EXPECT_FALSE(run.Err.empty()) << args;
  }
  EXPECT_FALSE(fs::exists(Path("out.txt")));
}

TEST_F(CliTest, NewConfigurationsOfBothVariantsInEveryKind) {
  for (const std::string variant : {"guard", "fire"}) {
    EXPECT_EQ(Run("new " + variant + " " + Path(variant + ".cfg")).Status, 0);
    EXPECT_EQ(Run("new " + variant + " " + Path(variant + ".bin")).Status, 0);
    // A memory image has the full 32768 bytes even when the configuration is new.
    EXPECT_EQ(fs::file_size(Path(variant + ".bin")), 32768u);
    const TRun shown = Run("show " + Path(variant + ".cfg") + " --variant " + variant);
    EXPECT_EQ(shown.Status, 0) << shown.Err;
    EXPECT_NE(shown.Out.find("(none)"), std::string::npos);
  }
  EXPECT_EQ(Run("new guard " + Path("guard.keys")).Status, 0);
  // A key file can be made for the guard variant only. The fire request is well formed, so it ends
  // with 2 and not with the usage status 1, and it leaves no file behind.
  EXPECT_EQ(Run("new fire " + Path("fire.keys")).Status, 2);
  EXPECT_FALSE(fs::exists(Path("fire.keys")));
}

TEST_F(CliTest, ShowEndsWithCrcOfTheWrittenImage) {
  TTarvikGuard guard;
  FillGuard(guard);
  ASSERT_TRUE(SaveGuardConfig(&guard, Path("g.cfg")).Ok());
  ASSERT_EQ(Run("convert " + Path("g.cfg") + " " + Path("g.bin") + " --variant guard").Status, 0);
  const std::string image = Read(Path("g.bin"));
  ASSERT_EQ(image.size(), 32768u);
  char expected[32];
  // The sum covers the image from 0x20 up to but not including 0x5000, which is 0x4FE0 or 20448
  // bytes. The bytes before and after that range do not count. %04X keeps leading zeros, so a sum
  // of 0x2F is expected as 0x002F.
  std::snprintf(expected, sizeof expected, "CRC16 0x%04X",
                Crc16(reinterpret_cast<const uint8_t*>(image.data()) + 0x20, 0x5000 - 0x20));
  const TRun shown = Run("show " + Path("g.cfg") + " --variant guard");
  ASSERT_EQ(shown.Status, 0) << shown.Err;
  EXPECT_EQ(LastLine(shown.Out), expected);
  EXPECT_NE(shown.Out.find("Склад №3"), std::string::npos);
  EXPECT_NE(shown.Out.find("Relay 3:"), std::string::npos);
  EXPECT_NE(shown.Out.find("QL-2: 1, 3"), std::string::npos);
  // Showing the image must give the same sum as showing the archive it was converted from.
  EXPECT_EQ(LastLine(Run("show " + Path("g.bin") + " --variant guard").Out), expected);
}

TEST_F(CliTest, RoundTripsKeepWhatEachFormatHolds) {
  TTarvikGuard guard;
  FillGuard(guard);
  ASSERT_TRUE(SaveGuardConfig(&guard, Path("g.cfg")).Ok());
  TTarvikFire fire;
  FillFire(fire);
  ASSERT_TRUE(SaveFireConfig(&fire, Path("f.cfg")).Ok());
  // Each variant goes from archive to archive and from archive to image to image. The archives are
  // compared by what show prints for them, the images byte by byte.
  for (const std::string v : {"g", "f"}) {
    const std::string variant = v == "g" ? " --variant guard" : " --variant fire";
    ASSERT_EQ(Run("convert " + Path(v + ".cfg") + " " + Path(v + "2.cfg") + variant).Status, 0);
    ASSERT_EQ(Run("convert " + Path(v + ".cfg") + " " + Path(v + ".bin") + variant).Status, 0);
    ASSERT_EQ(Run("convert " + Path(v + ".bin") + " " + Path(v + "2.bin") + variant).Status, 0);
    EXPECT_EQ(Run("show " + Path(v + ".cfg") + variant).Out, Run("show " + Path(v + "2.cfg") + variant).Out) << v;
    EXPECT_EQ(Read(Path(v + ".bin")), Read(Path(v + "2.bin"))) << v;
  }
  // The way through a key file loses data by design: k.cfg is built from the keys alone, so only
  // the level 1 code of FillGuard may appear in it.
  ASSERT_EQ(Run("convert " + Path("g.cfg") + " " + Path("g.keys") + " --variant guard").Status, 0);
  ASSERT_EQ(Run("convert " + Path("g.keys") + " " + Path("k.cfg") + " --variant guard").Status, 0);
  const std::string shown = Run("show " + Path("k.cfg") + " --variant guard").Out;
  EXPECT_NE(shown.find("00000000C0FFEE"), std::string::npos);
  EXPECT_EQ(shown.find("0123456789ABCD"), std::string::npos) << "a key file holds only ГЗ and МОНТЕР keys";
}

TEST_F(CliTest, BadInputsExitTwoAndLeaveTheOutputAlone) {
  TTarvikFire fire;
  fire.NewConfiguration();
  ASSERT_TRUE(SaveFireConfig(&fire, Path("fire.cfg")).Ok());
  Write("text.cfg", "this is not an archive");
  // 40000 bytes are more than the 32768 of a memory image.
  Write("big.bin", std::string(40000, '\0'));
  Write("out.cfg", "old content");
  // fire.cfg is a sound archive that fails only because it is read as guard. Every case writes to
  // the same out.cfg, whose old content has to outlast all five failures.
  const struct {
    std::string In;
    std::string Reason;
  } cases[] = {
      {Path("missing.cfg"), "missing.cfg"},
      {Path("text.cfg"), "text.cfg"},
      {Path("fire.cfg"), "fire.cfg"},
      {Path("big.bin"), "big.bin"},
      {Path("missing.bin"), "missing.bin"},
  };
  for (const auto& c : cases) {
    const TRun run = Run("convert " + c.In + " " + Path("out.cfg") + " --variant guard");
    EXPECT_EQ(run.Status, 2) << c.In;
    EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
    // Exactly one line break means that the whole error is a single line.
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_EQ(Read(Path("out.cfg")), "old content") << c.In;
  }
  // The loop had an existing output file; here there is none, and the failed conversion must not
  // create one.
  EXPECT_EQ(Run("convert " + Path("fire.cfg") + " " + Path("new.cfg") + " --variant guard").Status, 2);
  EXPECT_FALSE(fs::exists(Path("new.cfg")));
}

// An index past the panel's elements or a code longer than its key record is a file
// error: it names the section and the key, and nothing is written.
TEST_F(CliTest, ConvertRefusesWhatThePanelHasNoPlaceFor) {
  // 2147483647 is the largest signed 32-bit value, so it parses as an int, but adding one to it
  // would overflow.
  ASSERT_TRUE(WriteSingleEntryArchive(Path("wire.cfg"), "tarvik.ini",
                                      "[System]\r\nWireCount=1\r\n[Wire1]\r\nWireIndex=2147483647\r\nWireType=1\r\n")
                  .Ok());
  // The code has 16 digits, two more than the 14-digit codes used elsewhere in these tests. The
  // entry is named tarvikf.ini for fire and tarvik.ini for guard.
  ASSERT_TRUE(WriteSingleEntryArchive(Path("code.cfg"), "tarvikf.ini",
                                      "[System]\r\nKeyCount=1\r\n[Key1]\r\nKeyIndex=3\r\nKeyLevel=1\r\n"
                                      "Digits=0123456789ABCDEF\r\n")
                  .Ok());
  // A key file is plain text without an archive around it, so it is written directly.
  Write("code.keys", "[System]\r\nKeyCount=1\r\n[Key1]\r\nKeyIndex=16\r\nKeyLevel=1\r\nDigits=12\r\n");
  const struct {
    std::string In, Variant, Where;
  } cases[] = {
      {"wire.cfg", "guard", "section Wire1 key WireIndex"},
      {"code.cfg", "fire", "section Key1 key Digits"},
      {"code.keys", "guard", "section Key1 key KeyIndex"},
  };
  for (const auto& c : cases) {
    // Both output kinds are tried, since a bad value must be refused for an archive just as for a
    // memory image.
    for (const char* out : {"out.cfg", "out.bin"}) {
      const TRun run = Run("convert " + Path(c.In) + " " + Path(out) + " --variant " + c.Variant);
      EXPECT_EQ(run.Status, 2) << c.In;
      EXPECT_NE(run.Err.find(c.Where), std::string::npos) << run.Err;
      EXPECT_FALSE(fs::exists(Path(out))) << c.In;
    }
  }
}
