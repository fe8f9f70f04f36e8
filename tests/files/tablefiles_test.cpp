// Element tables as CSV files: the export, the import's checks and the round trip.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "files/configini.h"
#include "files/csvtext.h"
#include "files/tablefiles.h"
#include "filetest.h"
#include "model/tarvikfire.h"
#include "model/tarvikfireedit.h"
#include "model/tarvikguard.h"

namespace {

// Fills elements of every guard table with values the import accepts. The steps of 3 and 5 both
// reach index 255 and leave gaps between, so the tables must carry the indexes themselves, not
// just the order of the rows.
void FillGuard(TTarvikGuard& panel) {
  for (int i = 0; i < 256; i += 3) {
    TTarvikWire& wire = *panel.Wires.Find(i, true);
    wire.WireType = uint8_t(1 + i % 3);
    wire.SetWireReaction(i % 4);
    wire.ZoneIndex = uint8_t(i / 2);
    wire.DelayIn = uint8_t(i % 60);
    wire.DelayOut = 45;
  }
  panel.Zones.Find(7, true)->AckTime = 20;
  panel.Zones.Find(7, true)->AckButtonIndex = 32;
  panel.Sirens.Find(1, true)->SirenType = 0x13;
  panel.Sirens.Find(1, true)->WorkTime = 133;
  TTarvikRelay& relay = *panel.Relays.Find(40, true);
  relay.RelayType = 2;
  relay.OffMode = 3;
  relay.DelayTime = 15;
  relay.WorkTime = 129;
  relay.WiresMask = SetOf({0, 63, 255});
  relay.TroublesMask = 0x41;
  for (int i = 0; i < 256; i += 5) {
    TTarvikKey& key = *panel.Keys.FindByLevel(0, i, true);
    // Four zeros and ten digits make 14, the longest code the import takes. The leading zeros
    // would be lost if the code were ever treated as a number.
    key.Digits = "0000" + std::to_string(1000000000 + i);
    key.ZoneIndex = i;
    key.AliceCards = "1F000003";
  }
  panel.Keys.FindByLevel(2, 13, true)->Digits = "ABCDEF01234567";
}

// The fire counterpart of FillGuard, with mode and verification following different patterns: wire
// 4 has mode 1 without verification, wire 8 has both. Swapped columns would therefore change the
// image.
void FillFire(TTarvikFire& panel) {
  for (int i = 0; i < 256; i += 2) {
    TTarvikWire& wire = *panel.Wires.Find(i, true);
    wire.WireType = uint8_t(1 + i % 2);
    wire.SetWireMode(i % 4 == 0 ? 1 : 0);
    wire.SetWireReaction(3);
    wire.Verification = i % 8 == 0;
  }
  TTarvikFireZone& zone = *panel.Zones.Find(63, true);
  zone.ZoneType = 1;
  zone.OffMode = 2;
  zone.DelayTime = 140;
  zone.WiresMask = SetOf({1, 2, 200});
  panel.ExtSirens.Find(255, true)->SirenType = 1;
  panel.ExtSirens.Find(255, true)->DelayTime = 15;
  panel.ExtSirens.Find(255, true)->ZoneIndex = 15;
  panel.IntSirens.Find(0, true)->SirenType = 3;
  panel.IntSirens.Find(0, true)->WorkMode = 1;
  panel.Relays.Find(3, true)->RelayType = FireRelayResetType;
  panel.Relays.Find(4, true)->RelayType = 3;
  panel.Relays.Find(4, true)->TroublesMask = 0xFF;
  panel.QdRelays.Find(70, true)->RelayType = 1;
  panel.QdRelays.Find(70, true)->OffMode = 1;
  // Stops at index 14, so key 15 keeps what NewConfiguration gave it and has to survive the round
  // trip as well.
  for (int i = 0; i < 15; ++i) {
    TTarvikKey& key = *panel.Keys.Find(i, true);
    key.Digits = "00000000" + std::to_string(100000 + i);
    key.Level = uint8_t(1 + i % 3);
  }
}

// EncodeForWrite brings Image up to date with the model objects; reading Image without it could
// compare old bytes. The result is a copy, so later changes to the panel do not alter it.
TImage EncodedImage(TTarvik& panel) {
  panel.EncodeForWrite();
  return panel.Image;
}

// The object's settings and module addresses are no element table: the copy takes them over.
template <class T>
std::unique_ptr<T> SameObject(const T& source) {
  auto copy = NewPanel<T>();
  copy->ModuleMasks = source.ModuleMasks;
  return copy;
}

template <class T>
void ExpectRoundTrip(void (*fill)(T&)) {
  // Exports a filled panel and imports the files twice, first into the same panel and then into a
  // new one. Comparing encoded images instead of single fields covers everything that the tables
  // and the image share.
  TTempDir dir;
  auto panel = NewPanel<T>();
  fill(*panel);
  std::vector<std::string> written;
  std::string error;
  ASSERT_TRUE(ExportTables(*panel, dir.Folder(), written, error)) << error;
  // One file is written for each table, even if few of its elements are in use.
  EXPECT_EQ(written.size(), ElementTables(*panel).size());
  const TImage original = EncodedImage(*panel);

  // Importing its own export must change nothing in the panel. This alone would also pass if
  // ApplyTables did nothing, which is why the new panel follows.
  const TTableImport again = ReadTables(*panel, dir.Folder());
  ASSERT_TRUE(again.Ok()) << (again.Errors.empty() ? "" : again.Errors[0].Text());
  ApplyTables(*panel, again);
  EXPECT_EQ(EncodedImage(*panel), original);

  // The new panel has none of the filled values, so an equal image proves that they all came
  // through the files.
  auto fresh = SameObject(*panel);
  const TTableImport import = ReadTables(*fresh, dir.Folder());
  ASSERT_TRUE(import.Ok());
  ApplyTables(*fresh, import);
  EXPECT_EQ(EncodedImage(*fresh), original);
}

TEST(TableFiles, GuardTablesRoundTripToTheSameImage) { ExpectRoundTrip<TTarvikGuard>(FillGuard); }
TEST(TableFiles, FireTablesRoundTripToTheSameImage) { ExpectRoundTrip<TTarvikFire>(FillFire); }

TEST(TableFiles, FileHoldsHeaderAndElementsInUse) {
  auto panel = NewPanel<TTarvikFire>();
  panel->Wires.Find(4, true)->WireType = 2;
  panel->Wires.Find(4, true)->Verification = true;
  // Table 0 is the wires table. Of all the wires only index 4 gets a row, since the others are not
  // in use, and the index is written as stored, counted from zero.
  const std::string text = TableCsvText(ElementTables(*panel)[0]);
  EXPECT_EQ(text, "\xEF\xBB\xBFWireIndex;WireType;WireReaction;WireMode;Verification\r\n4;2;0;0;1\r\n");
}

// Every table's columns in file order, as the files users already have name them.
TEST(TableFiles, EveryTableKeepsItsColumns) {
  const auto headers = [](const TTarvik& panel) {
    std::map<std::string, std::string> found;
    for (const TElementTable& table : ElementTables(panel))
      for (const TTableColumn& column : table.Columns) found[table.Name] += column.Key + ";";
    return found;
  };
  const std::string relay = "RelayIndex;RelayType;OffMode;DelayTime;WorkTime;WiresMask;";
  EXPECT_EQ(headers(*NewPanel<TTarvikGuard>()),
            (std::map<std::string, std::string>{
                {"wires", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut;"},
                {"zones", "ZoneIndex;AckTime;AckButtonIndex;BypassWireIndex;"},
                {"sirens", "SirenIndex;SirenType;WorkTime;"},
                {"relays", relay + "TroublesMask;"},
                {"keys", "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards;"}}));
  EXPECT_EQ(headers(*NewPanel<TTarvikFire>()),
            (std::map<std::string, std::string>{
                {"wires", "WireIndex;WireType;WireReaction;WireMode;Verification;"},
                {"zones", "ZoneIndex;ZoneType;WiresMask;DelayTime;WorkTime;OffMode;"},
                {"extsirens", "SirenIndex;SirenType;DelayTime;ZoneIndex;"},
                {"intsirens", "SirenIndex;SirenType;WorkMode;WiresMask;WorkTime;OffMode;"},
                {"relays", relay + "TroublesMask;"},
                {"qdrelays", relay},
                {"keys", "KeyIndex;Digits;KeyLevel;"}}));
}

// A column holds the element's value that the configuration archive keeps under the
// same key: the archive lists its fields apart from the tables, so a column bound to
// another field of the element shows here.
class TableColumnValue : public testing::TestWithParam<TPanelVariant> {};

TEST_P(TableColumnValue, IsTheArchiveValueOfItsKey) {
  auto panel = GetParam() == TPanelVariant::Guard ? std::unique_ptr<TTarvik>(NewPanel<TTarvikGuard>())
                               : std::unique_ptr<TTarvik>(NewPanel<TTarvikFire>());
  std::mt19937 bytes{uint32_t(VariantNumber(GetParam()))};
  for (int address = ConfigAreaStart; address <= ConfigAreaEnd; ++address)
    panel->Image[size_t(address)] = uint8_t(bytes());
  panel->DecodeImage();
  const TIniFile ini = GetParam() == TPanelVariant::Guard ? GuardConfigIni(dynamic_cast<TTarvikGuard&>(*panel))
                                       : FireConfigIni(dynamic_cast<TTarvikFire&>(*panel));
  // The archive's sections of each table, keys aside (their sections hold codes only).
  const std::map<std::string, std::string> sections = {
      {"wires", "Wire"},       {"zones", "Zone"},         {"sirens", "Siren"},      {"relays", "Relay"},
      {"extsirens", "ExtSiren"}, {"intsirens", "IntSiren"}, {"qdrelays", "RelayQd"}};
  int compared = 0;
  for (const TElementTable& table : ElementTables(*panel)) {
    if (table.Name == "keys") continue;
    for (int number = 1; ini.SectionExists(sections.at(table.Name) + std::to_string(number)); ++number) {
      const std::string section = sections.at(table.Name) + std::to_string(number);
      const TTableRow& row = table.Rows.at(size_t(ini.ReadInt64(section, table.Columns[0].Key, -1)));
      for (size_t c = 1; c < table.Columns.size(); ++c, ++compared)
        ASSERT_EQ(row[c], ini.ReadString(section, table.Columns[c].Key, "?")) << section << " " << table.Columns[c].Key;
    }
  }
  EXPECT_GT(compared, 1000);
}

INSTANTIATE_TEST_SUITE_P(BothVariants, TableColumnValue, testing::Values(TPanelVariant::Guard, TPanelVariant::Fire));

struct TRefusal {
  // Becomes the last part of the test's name, so it may hold only letters and digits and must be
  // unique among the cases.
  const char* Name;
  const char* Text;  // wires.csv of a guard configuration
  const char* Error;
};

class TableRefusal : public testing::TestWithParam<TRefusal> {};

constexpr const char* WireHeader = "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\r\n";

TEST_P(TableRefusal, NamesTheCellAndImportsNothing) {
  TTempDir dir;
  WriteBytes(dir.Path("wires.csv"), GetParam().Text);
  // The relay table is valid and would set relay 0 to type 1. It shows that an error in one file
  // keeps the other files from being applied as well.
  WriteBytes(dir.Path("relays.csv"), "RelayIndex;RelayType;OffMode;DelayTime;WorkTime;WiresMask;TroublesMask\r\n"
                                     "0;1;0;0;0;" + std::string(64, '0') + ";0\r\n");
  auto panel = NewPanel<TTarvikGuard>();
  // Taken after encoding, so that the comparison below sees only changes made by the import.
  const TImage before = EncodedImage(*panel);
  const TTableImport import = ReadTables(*panel, dir.Folder());
  ASSERT_FALSE(import.Ok());
  ASSERT_FALSE(import.Errors.empty());
  EXPECT_EQ(import.Errors[0].Text(), GetParam().Error);
  // The failed import is applied on purpose: ApplyTables itself must refuse it and not rely on the
  // caller having checked Ok().
  ApplyTables(*panel, import);
  EXPECT_EQ(EncodedImage(*panel), before);
  EXPECT_EQ(panel->Relays.Find(0, false)->RelayType, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TableRefusal,
    testing::Values(
        TRefusal{"ListedValue", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\n0;1;0;0;0;0;0\n3;4;0;0;0;0;0\n",
                 "wires.csv, строка 3, столбец 2: WireType: значение 4 не допускается (0..3)"},
        TRefusal{"ByteRange", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\n0;1;0;0;0;256;0\n",
                 "wires.csv, строка 2, столбец 6: DelayIn: значение 256 не допускается (0..255)"},
        TRefusal{"NotANumber", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\n0;1;0;0;x;0;0\n",
                 "wires.csv, строка 2, столбец 5: ZoneIndex: ожидается целое число"},
        TRefusal{"IndexRange", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\n256;1;0;0;0;0;0\n",
                 "wires.csv, строка 2, столбец 1: номер 256 вне диапазона 0..255"},
        TRefusal{"ColumnsInOtherOrder", "WireType;WireIndex;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\n1;-1;0;0;0;0;0\n",
                 "wires.csv, строка 2, столбец 2: номер -1 вне диапазона 0..255"},
        TRefusal{"Duplicate", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\n5;1;0;0;0;0;0\n\n5;2;0;0;0;0;0\n",
                 "wires.csv, строка 4: Шлейф 6 уже есть в таблице"},
        TRefusal{"FieldCount", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;DelayOut\n5;1;0;0;0;0\n",
                 "wires.csv, строка 2: ожидается полей: 7, в строке 6"},
        TRefusal{"UnknownField", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn;Delay\n",
                 "wires.csv, строка 1: неизвестное поле Delay"},
        TRefusal{"MissingField", "WireIndex;WireType;WireReaction;WireMode;ZoneIndex;DelayIn\n",
                 "wires.csv, строка 1: нет поля DelayOut"},
        TRefusal{"Empty", "\xEF\xBB\xBF", "wires.csv, строка 1: нет строки заголовка"}),
    [](const testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

TEST(TableFiles, EveryBadCellIsListed) {
  TTempDir dir;
  WriteBytes(dir.Path("keys.csv"),
             "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;0;12G;0;\n14;2;01;0;\n2;1;;0;0123\n0;4;01;0;\n");
  auto panel = NewPanel<TTarvikGuard>();
  std::vector<std::string> texts;
  for (const TCellError& error : ReadTables(*panel, dir.Folder()).Errors) texts.push_back(error.Text());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "keys.csv, строка 2, столбец 3: Digits: ожидается код ключа до 14 шестнадцатеричных цифр",
                       "keys.csv, строка 3, столбец 1: номер 14 вне диапазона 0..13",
                       "keys.csv, строка 4, столбец 5: AliceCards: ожидается 8 шестнадцатеричных цифр",
                       "keys.csv, строка 5, столбец 1: уровень 4 вне диапазона 0..3",
                   }));
}

// Codes are written in full as text formulas, which spreadsheets keep as text.
TEST(TableFiles, CodesAreWrittenInFullAsTextFormulas) {
  auto panel = NewPanel<TTarvikGuard>();
  TTarvikKey& master = *panel->Keys.FindByLevel(3, 0, true);
  master.Digits = "0593";
  master.AliceCards = "0000000a";
  panel->Relays.Find(2, true)->WiresMask = SetOf({1});
  const std::vector<TElementTable> tables = ElementTables(*panel);
  EXPECT_EQ(TableCsvText(tables[4]), "\xEF\xBB\xBFKeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\r\n"
                                     "0;3;\"=\"\"05930000000000\"\"\";0;\"=\"\"0000000A\"\"\"\r\n");
  EXPECT_NE(TableCsvText(tables[3]).find(";\"=\"\"02" + std::string(62, '0') + "\"\"\";"), std::string::npos);
}

// A code cell as the export wrote it, as a spreadsheet saves it back (the formula
// kept, or evaluated to bare text), or as a spreadsheet that took it for a number
// leaves it; separated by semicolons, tabs or commas.
struct TCodeCell {
  const char* Name;
  TPanelVariant Variant;
  const char* Text;   // keys.csv
  const char* Value;  // the code column's value, or nullptr when refused
  const char* Error;
};

void PrintTo(const TCodeCell& cell, std::ostream* out) { *out << cell.Name; }

class TableCodeCell : public testing::TestWithParam<TCodeCell> {};

TEST_P(TableCodeCell, ImportsUnchangedOrNamesTheCause) {
  auto panel = GetParam().Variant == TPanelVariant::Guard ? std::unique_ptr<TTarvik>(NewPanel<TTarvikGuard>())
                                       : std::unique_ptr<TTarvik>(NewPanel<TTarvikFire>());
  std::vector<TElementTable> tables = ElementTables(*panel);
  TElementTable& keys = tables.back();
  ASSERT_EQ(keys.Name, "keys");
  const std::vector<TCellError> errors = ParseTableCsv(panel->ConfigVariant(), "keys.csv", GetParam().Text, keys);
  if (!GetParam().Value) {
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].Text(), GetParam().Error);
    EXPECT_EQ(keys.Rows, ElementTables(*panel).back().Rows);  // a refused text changes nothing
    return;
  }
  ASSERT_TRUE(errors.empty()) << errors[0].Text();
  const size_t code = GetParam().Variant == TPanelVariant::Guard ? 2 : 1;
  const TTableRow& master = GetParam().Variant == TPanelVariant::Guard ? keys.Rows[size_t(GuardKeySlots(0) + GuardKeySlots(1) +
                                                                        GuardKeySlots(2))]
                                                    : keys.Rows[15];
  EXPECT_EQ(master[code], GetParam().Value);
}

const TCodeCell CodeCells[] = {
    {"AsExported", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;\"=\"\"05930000000000\"\"\";0;\n",
     "05930000000000", ""},
    {"FormulaEvaluated", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;05930000000000;0;\n",
     "05930000000000", ""},
    {"ShortTextFormula", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;\"=\"\"593\"\"\";0;\n", "593", ""},
    {"HexDigitsBare", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;00000000001E50;0;\n", "00000000001E50", ""},
    {"FullLengthNumber", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;12345678901234;0;\n",
     "12345678901234", ""},
    {"CommaSeparated", TPanelVariant::Guard, "KeyIndex,KeyLevel,Digits,ZoneIndex,AliceCards\n0,3,\"=\"\"08620000000000\"\"\",0,\n",
     "08620000000000", ""},
    {"TabSeparated", TPanelVariant::Fire, "KeyIndex\tDigits\tKeyLevel\n15\t08620000000000\t3\n", "08620000000000", ""},
    {"ZerosDropped", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;593;0;\n", nullptr,
     "keys.csv, строка 2, столбец 3: Digits: leading zeros lost: open the column as text"},
    {"OneZeroDropped", TPanelVariant::Fire, "KeyIndex;Digits;KeyLevel\n15;8620000000000;3\n", nullptr,
     "keys.csv, строка 2, столбец 2: Digits: leading zeros lost: open the column as text"},
    {"ExponentForm", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;1E+050;0;\n", nullptr,
     "keys.csv, строка 2, столбец 3: Digits: leading zeros lost: open the column as text"},
    {"CardsZerosDropped", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;\"=\"\"0593\"\"\";0;1\n", nullptr,
     "keys.csv, строка 2, столбец 5: AliceCards: leading zeros lost: open the column as text"},
    {"GuardCodeTooLong", TPanelVariant::Guard, "KeyIndex;KeyLevel;Digits;ZoneIndex;AliceCards\n0;3;0123456789ABCDEF;0;\n", nullptr,
     "keys.csv, строка 2, столбец 3: Digits: ожидается код ключа до 14 шестнадцатеричных цифр"},
    {"FireCodeTooLong", TPanelVariant::Fire, "KeyIndex;Digits;KeyLevel\n15;\"=\"\"0123456789ABCDEF\"\"\";3\n", nullptr,
     "keys.csv, строка 2, столбец 2: Digits: ожидается код ключа до 14 шестнадцатеричных цифр"},
};

INSTANTIATE_TEST_SUITE_P(Codes, TableCodeCell, testing::ValuesIn(CodeCells),
                         [](const testing::TestParamInfo<TCodeCell>& info) { return std::string(info.param.Name); });

TEST(TableFiles, TimeAndMaskValuesAreHeldToWhatTheFramesMake) {
  const std::vector<TElementTable> tables = ElementTables(*NewPanel<TTarvikGuard>());
  // Tables and columns are picked by position, so the two key checks below stop the test if the
  // order ever changes.
  const TTableColumn& time = tables[3].Columns[3];
  const TTableColumn& troubles = tables[3].Columns[6];
  ASSERT_EQ(time.Key, "DelayTime");
  ASSERT_EQ(troubles.Key, "TroublesMask");
  // An empty result means the value is accepted. The gap is at 128 alone: both neighbours, 127 and
  // 129, are valid.
  EXPECT_EQ(CheckValue(time, "127"), "");
  EXPECT_EQ(CheckValue(time, "129"), "");
  EXPECT_NE(CheckValue(time, "128"), "");
  // 119 is 0x77, which has every bit of a byte except 3 and 7; the 8 on the next line is exactly
  // bit 3.
  EXPECT_EQ(CheckValue(troubles, "119"), "");  // every trouble the guard relay offers
  EXPECT_NE(CheckValue(troubles, "8"), "");    // the fourth is not offered
}

TEST(TableFiles, ATableReplacesItsKindOnly) {
  TTempDir dir;
  // The file names only wire 9. Wire 0 is in use in the panel but absent from the file, so it must
  // go back to type 0: a table replaces its elements and is not merged. There is no relay file, so
  // the relay keeps its type.
  WriteBytes(dir.Path("wires.csv"), std::string(WireHeader) + "9;3;1;0;4;0;0\r\n");
  auto panel = NewPanel<TTarvikGuard>();
  panel->Wires.Find(0, true)->WireType = 1;
  panel->Relays.Find(0, true)->RelayType = 1;
  const TTableImport import = ReadTables(*panel, dir.Folder());
  ASSERT_TRUE(import.Ok());
  ApplyTables(*panel, import);
  EXPECT_EQ(panel->Wires.Find(0, false)->WireType, 0);
  EXPECT_EQ(panel->Wires.Find(9, false)->WireType, 3);
  EXPECT_EQ(panel->Wires.Find(9, false)->ZoneIndex, 4);
  EXPECT_EQ(panel->Relays.Find(0, false)->RelayType, 1);
}

TEST(TableFiles, AFolderWithoutTablesIsRefused) {
  TTempDir dir;
  auto panel = NewPanel<TTarvikFire>();
  const TTableImport import = ReadTables(*panel, dir.Folder());
  // Without any table file there must be exactly one error, not one for each missing file.
  ASSERT_EQ(import.Errors.size(), 1u);
  EXPECT_NE(import.Errors[0].Message.find("нет файлов таблиц"), std::string::npos);
}

TEST(CsvText, QuotedFieldsAndLineNumbers) {
  const std::vector<TCsvLine> lines =
      ParseCsv("\xEF\xBB\xBF" "a;\"b;\"\"c\"\"\"\r\n\r\n\"x\ny\";;" + CsvField("z;\"") + "\nlast");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Number, 1);
  EXPECT_EQ(lines[0].Fields, (std::vector<std::string>{"a", "b;\"c\""}));
  EXPECT_EQ(lines[1].Number, 3);
  EXPECT_EQ(lines[1].Fields, (std::vector<std::string>{"x\ny", "", "z;\""}));
  EXPECT_EQ(lines[2].Number, 5);
  EXPECT_EQ(lines[2].Fields, std::vector<std::string>{"last"});
}

}  // namespace
