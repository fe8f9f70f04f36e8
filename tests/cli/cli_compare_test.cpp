// tarvik-cli diff, report, export and import, against files and the simulated panel.
#include "clitest.h"
#include "files/configfile.h"
#include "model/tarvikguard.h"

namespace {

// Adds to the command-line fixture a configuration that differs from a new one in exactly two
// places, one wire and one key, so the expected differences can be written out in full.
class CliCompareTest : public CliTest {
protected:
  // A new guard configuration with wire 4 changed, saved as name.
  void SaveChanged(const std::string& name) const {
    TTarvikGuard panel;
    panel.NewConfiguration();
    // Indexes start at 0 and the printed numbers at 1: wire index 3 appears as "Шлейф 4", and key
    // 0 of level 0 as "Ключ ХОЗ 1".
    panel.Wires.Find(3, true)->WireType = 1;
    panel.Keys.FindByLevel(0, 0, true)->Digits = "0000001A2B3C4D";
    ASSERT_TRUE(SaveGuardConfig(&panel, Path(name)).Ok());
  }
};

// The exit status tells the outcomes apart: 0 for no difference, 4 for differences, 2 for a file
// that cannot be read and 1 for a wrong command line.
TEST_F(CliCompareTest, DiffExitsZeroFourOrTwo) {
  ASSERT_EQ(Run("new guard " + Path("a.cfg")).Status, 0);
  ASSERT_EQ(Run("new guard " + Path("b.cfg")).Status, 0);
  SaveChanged("c.cfg");
  const TRun same = Run("diff " + Path("a.cfg") + " " + Path("b.cfg") + " --variant guard");
  EXPECT_EQ(same.Status, 0);
  EXPECT_EQ(same.Out, "");
  const TRun differ = Run("diff " + Path("a.cfg") + " " + Path("c.cfg") + " --variant guard");
  EXPECT_EQ(differ.Status, 4);
  // Each group starts with its number of differences, followed by one line per changed value, with
  // the first file's value on the left of the arrow.
  EXPECT_EQ(differ.Out,
            "Шлейфы: 1\n  Шлейф 4: Тип шлейфа: Отключен → Охранный\n"
            "Ключи: 1\n  Ключ ХОЗ 1: Ключ / пин: нет → 0000001A2B3C4D\n");
  EXPECT_EQ(differ.Err, "");
  const TRun missing = Run("diff " + Path("a.cfg") + " " + Path("none.cfg") + " --variant guard");
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("none.cfg"), std::string::npos);
  // The first of these lacks something to compare with, the second lacks the variant.
  EXPECT_EQ(Run("diff " + Path("a.cfg") + " --variant guard").Status, 1);
  EXPECT_EQ(Run("diff " + Path("a.cfg") + " " + Path("c.cfg")).Status, 1);
  // A real panel's key is not known beforehand.
  const TRun keyless = Run("diff " + Path("a.cfg") + " --device FT1 --variant guard");
  EXPECT_EQ(keyless.Status, 1);
  EXPECT_EQ(keyless.Err, "tarvik-cli: --key is required with --device (see --help)\n");
}

TEST_F(CliCompareTest, DiffWithTheSimulatedPanelAndWithAKeyFile) {
  ASSERT_EQ(Run("read --sim guard " + Path("panel.cfg")).Status, 0);
  ASSERT_EQ(Run("read --sim guard " + Path("panel.keys")).Status, 0);
  // Holds only because the simulated panel starts with the same contents in each run of the
  // program.
  const TRun same = Run("diff " + Path("panel.cfg") + " --sim guard --variant guard");
  EXPECT_EQ(same.Status, 0) << same.Out << same.Err;
  SaveChanged("c.cfg");
  const TRun differ = Run("diff " + Path("c.cfg") + " --sim guard --variant guard");
  EXPECT_EQ(differ.Status, 4);
  // The file stands on the left and the panel on the right: 50 is the new configuration's value,
  // 250 the panel's.
  EXPECT_NE(differ.Out.find("  Шлейф 4: Время реакции: 50 мсек → 250 мсек\n"), std::string::npos);
  // A key file holds the ГЗ and МОНТЕР keys: only they are compared.
  EXPECT_EQ(Run("diff " + Path("panel.keys") + " --sim guard --variant guard").Status, 0);
  const TRun keys = Run("diff " + Path("c.cfg") + " " + Path("panel.keys") + " --variant guard");
  EXPECT_EQ(keys.Status, 4);
  // rfind with position 0 looks only at the very start, so this is a "begins with" test.
  EXPECT_EQ(keys.Out.rfind("Ключи: 2\n  Ключ ГЗ 1: Ключ / пин: нет → ", 0), 0u) << keys.Out;
  // c.cfg does have a ХОЗ key, but the key file says nothing about that level, so it must not show
  // up as a difference.
  EXPECT_EQ(keys.Out.find("ХОЗ"), std::string::npos);
}

// A file compared with a panel of the other variant is refused, whichever variant the
// simulated panel was started as.
TEST_F(CliCompareTest, DiffRefusesAPanelOfTheOtherVariant) {
  ASSERT_EQ(Run("new guard " + Path("guard.cfg")).Status, 0);
  const TRun reported = Run("diff " + Path("guard.cfg") + " --sim guard --sim-fault wrong-variant --variant guard");
  EXPECT_EQ(reported.Status, 3);
  EXPECT_EQ(reported.Err, "tarvik-cli: Ожидался прибор «Тарвик», а подключен прибор «Тарвик-Ф».\n"
                          "Обмен с прибором другого типа невозможен.\n");
  const TRun started = Run("diff " + Path("guard.cfg") + " --sim fire --variant guard");
  EXPECT_EQ(started.Status, 3);
  EXPECT_EQ(started.Out, "");
}

TEST_F(CliCompareTest, ExportAndImportRoundTripToTheSameImage) {
  for (const std::string variant : {"guard", "fire"}) {
    const std::string in = Path(variant + ".cfg");
    ASSERT_EQ(Run("read --sim " + variant + " " + in).Status, 0);
    const TRun exported = Run("export " + in + " " + Path(variant + "-tables") + " --variant " + variant);
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_NE(exported.Out.find(variant + "-tables/wires.csv\n"), std::string::npos);
    const std::string out = Path(variant + "-imported.cfg");
    // The original file is passed along with the tables, and the result goes to a third path, so
    // the input stays available for the comparison.
    ASSERT_EQ(Run("import " + in + " " + Path(variant + "-tables") + " " + out + " --variant " + variant).Status, 0);
    // Both configurations are converted to binary images and those are compared byte for byte.
    ASSERT_EQ(Run("convert " + in + " " + Path(variant + "-a.bin") + " --variant " + variant).Status, 0);
    ASSERT_EQ(Run("convert " + out + " " + Path(variant + "-b.bin") + " --variant " + variant).Status, 0);
    EXPECT_EQ(Read(Path(variant + "-a.bin")), Read(Path(variant + "-b.bin"))) << variant;
  }
}

TEST_F(CliCompareTest, ABadCellRefusesTheImportAndLeavesTheOutputAlone) {
  ASSERT_EQ(Run("new fire " + Path("a.cfg")).Status, 0);
  fs::create_directory(Dir / "tables");
  Write("tables/wires.csv", "WireIndex;WireType;WireReaction;WireMode;Verification\n0;2;0;0;1\n1;7;0;0;0\n");
  Write("tables/keys.csv", "KeyIndex;Digits;KeyLevel\n16;01;1\n");
  Write("out.cfg", "old");
  const TRun run = Run("import " + Path("a.cfg") + " " + Path("tables") + " " + Path("out.cfg") + " --variant fire");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err,
            "tarvik-cli: wires.csv, строка 3, столбец 2: WireType: значение 7 не допускается (0..2)\n"
            "tarvik-cli: keys.csv, строка 2, столбец 1: номер 16 вне диапазона 0..15\n");
  EXPECT_EQ(Read(Path("out.cfg")), "old");
}

TEST_F(CliCompareTest, ReportIsAPdfAndItsTargetIsCheckedFirst) {
  SaveChanged("c.cfg");
  const TRun run = Run("report " + Path("c.cfg") + " " + Path("report.pdf") + " --variant guard");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  // Only the signature at the start of the file is checked, not the contents of the report.
  EXPECT_EQ(Read(Path("report.pdf")).rfind("%PDF-", 0), 0u);
  // A wrong extension is a usage error, status 1, while a folder that does not exist is a file
  // error, status 2.
  EXPECT_EQ(Run("report " + Path("c.cfg") + " " + Path("report.txt") + " --variant guard").Status, 1);
  const TRun folder = Run("report " + Path("c.cfg") + " " + Path("no/report.pdf") + " --variant guard");
  EXPECT_EQ(folder.Status, 2);
  EXPECT_NE(folder.Err.find("no/report.pdf"), std::string::npos);
}

}  // namespace
