// Tables exported by tarvik-cli, opened and saved back by LibreOffice Calc as a user
// does it with the default settings, and imported again: every code comes back as it
// was, or the import names the cell that the spreadsheet made a number of.
#include <vector>

#include "clitest.h"
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

// Calc's Text Import defaults: comma, semicolon and tab as separators, '"' quotes,
// UTF-8, standard column types, quoted fields not forced to text, no special
// numbers, formulas not evaluated (ticking "Evaluate formulas" gives true).
std::string ImportFilter(bool evaluateFormulas) {
  return "CSV:44/59/9,34,76,1,,0,false,false,false,false,false,-1," + std::string(evaluateFormulas ? "true" : "false");
}
// Saving in the same format: cells as shown, text unquoted, formulas not written, and
// the one separator Calc picks of those the file was opened with (the comma).
const char ExportFilter[] = "csv:Text - txt - csv (StarCalc):44/59/9,34,76,1,,0,false,true,true,false,false";

TWireSet Wires(std::initializer_list<int> wires) {
  TWireSet set{};
  for (int wire : wires) BitSet(set.data(), wire);
  return set;
}

// Codes that a spreadsheet takes for numbers: leading zeros, digits only, an exponent.
void FillGuard(TTarvikGuard& panel) {
  panel.NewConfiguration();
  panel.Keys.FindByLevel(3, 0, true)->Digits = "0593";
  TTarvikKey& first = *panel.Keys.FindByLevel(0, 0, true);
  first.Digits = "08620000000000";
  first.AliceCards = "00000001";
  panel.Keys.FindByLevel(0, 1, true)->Digits = "00000000001E50";
  panel.Keys.FindByLevel(0, 2, true)->Digits = "12345678901234";
  panel.Keys.FindByLevel(1, 0, true)->Digits = "0a9";
  TTarvikRelay& relay = *panel.Relays.Find(0, true);
  relay.RelayType = 1;
  relay.WiresMask = Wires({1, 8});
}

void FillFire(TTarvikFire& panel) {
  panel.NewConfiguration();
  panel.Keys.Find(15, true)->Digits = "0862";
  panel.Keys.Find(15, true)->Level = 3;
  panel.Keys.Find(0, true)->Digits = "00000000000001";
  panel.Keys.Find(0, true)->Level = 1;
  panel.Zones.Find(0, true)->ZoneType = 1;
  panel.Zones.Find(0, true)->WiresMask = Wires({0});
}

const char* const GuardTables[] = {"wires", "zones", "sirens", "relays", "keys"};
const char* const FireTables[] = {"wires", "zones", "extsirens", "intsirens", "relays", "qdrelays", "keys"};

class CliSpreadsheetTest : public CliTest {
protected:
  // Opens every file of the staging folder and saves it back into the folder saved,
  // all in one run of LibreOffice with a profile of the test's own.
  void OpenAndSave(bool evaluateFormulas) const {
    std::string command = "soffice -env:UserInstallation=file://" + Path("lo-profile") +
                          " --headless --convert-to '" + ExportFilter + "' --infilter='" +
                          ImportFilter(evaluateFormulas) + "' --outdir " + Path("saved");
    for (const auto& entry : fs::directory_iterator(Dir / "staging")) command += " " + entry.path().string();
    const TRun run = RunCommand(command);
    ASSERT_EQ(run.Status, 0) << "LibreOffice Calc is needed (libreoffice-calc-nogui, see scripts/deps.sh): "
                             << run.Err;
    for (const auto& entry : fs::directory_iterator(Dir / "staging"))
      ASSERT_TRUE(fs::exists(Dir / "saved" / entry.path().filename())) << run.Out << run.Err;
  }

  // The exported tables of a variant into the staging folder, their names prefixed.
  template <size_t N>
  void Export(const std::string& variant, const char* const (&tables)[N]) const {
    const TRun run = Run("export " + Path(variant + ".cfg") + " " + Path(variant + "-tables") + " --variant " + variant);
    ASSERT_EQ(run.Status, 0) << run.Err;
    for (const char* table : tables)
      fs::copy_file(Dir / (variant + "-tables") / (std::string(table) + ".csv"),
                    Dir / "staging" / (variant + "-" + table + ".csv"));
  }

  // The saved tables of a prefix back under their own names, in a folder of their own.
  std::string Saved(const std::string& prefix) const {
    const fs::path folder = Dir / (prefix + "-saved");
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(Dir / "saved")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix + "-", 0) == 0) fs::rename(entry.path(), folder / name.substr(prefix.size() + 1));
    }
    return folder.string();
  }

  // Imports the saved tables over the configuration they came from; the memory image
  // of the result is the original's.
  void ExpectSameImage(const std::string& variant) const {
    const std::string original = Path(variant + ".cfg"), imported = Path(variant + "-imported.cfg");
    const TRun run = Run("import " + original + " " + Saved(variant) + " " + imported + " --variant " + variant);
    ASSERT_EQ(run.Status, 0) << run.Err;
    ASSERT_EQ(Run("convert " + original + " " + Path(variant + "-a.bin") + " --variant " + variant).Status, 0);
    ASSERT_EQ(Run("convert " + imported + " " + Path(variant + "-b.bin") + " --variant " + variant).Status, 0);
    EXPECT_EQ(Read(Path(variant + "-a.bin")), Read(Path(variant + "-b.bin"))) << variant;
  }
};

TEST_F(CliSpreadsheetTest, CodesSurviveOpeningAndSavingInCalc) {
  for (const bool evaluateFormulas : {false, true}) {
    SCOPED_TRACE(evaluateFormulas ? "formulas evaluated" : "formulas kept (the default)");
    for (const auto& entry : fs::directory_iterator(Dir))
      if (entry.path().filename() != "lo-profile") fs::remove_all(entry.path());
    fs::create_directories(Dir / "staging");
    TTarvikGuard guard;
    FillGuard(guard);
    ASSERT_TRUE(SaveGuardConfig(&guard, Path("guard.cfg")).Ok());
    TTarvikFire fire;
    FillFire(fire);
    ASSERT_TRUE(SaveFireConfig(&fire, Path("fire.cfg")).Ok());
    Export("guard", GuardTables);
    Export("fire", FireTables);
    // A table with bare codes, as exports used to write them.
    Write("staging/bare-keys.csv",
          "\xEF\xBB\xBFKeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\r\n0;3;0593;0;\r\n0;0;08620000000000;0;00000001\r\n");

    OpenAndSave(evaluateFormulas);
    ExpectSameImage("guard");
    ExpectSameImage("fire");
    TTarvikGuard imported;
    ASSERT_TRUE(LoadGuardConfig(&imported, Path("guard-imported.cfg")).Ok());
    EXPECT_EQ(imported.Keys.FindByLevel(3, 0, false)->Digits, "05930000000000");
    EXPECT_EQ(imported.Keys.FindByLevel(0, 0, false)->AliceCards, "00000001");

    const TRun bare = Run("import " + Path("guard.cfg") + " " + Saved("bare") + " " + Path("bare.cfg") +
                          " --variant guard");
    EXPECT_EQ(bare.Status, 2);
    EXPECT_EQ(bare.Err.rfind("tarvik-cli: keys.csv, строка 2, столбец 3: Digits: "
                             "leading zeros lost: open the column as text\n",
                             0),
              0u)
        << bare.Err;
    EXPECT_FALSE(fs::exists(Path("bare.cfg")));
  }
}

}  // namespace
