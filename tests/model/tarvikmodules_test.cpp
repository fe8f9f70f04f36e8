#include "model/tarvikmodules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Type and address are narrowed to bytes, as the record stores them, and fields not set here keep
// the defaults of TTarvikModule.
TTarvikModule Module(int type, int address, uint32_t serial = 0) {
  TTarvikModule m;
  m.Type = uint8_t(type);
  m.Address = uint8_t(address);
  m.Serial = serial;
  return m;
}

TEST(ModuleTables, NamesFollowTheVariant) {
  struct Row {
    int Type;
    const char *General, *Guard, *Fire;
  };
  // An empty name marks a type the variant does not have: type 6 has no guard name and type 10 no
  // fire name.
  const Row rows[] = {
      {0, "QL-1", "QL-1", "QL-1"}, {1, "QT-1(П)", "QT-1", "QT-3"}, {2, "QT-2(П)", "QT-2", "QT-4"},
      {6, "QP-1", "", "QP-1"},     {7, "QI-1", "", "QI-1"},         {8, "QD-1", "", "QD-1"},
      {10, "QE-1", "QE-1", ""},    {13, "QL-3", "QL-3", "QL-3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Type);
    EXPECT_EQ(GeneralModuleTable()[r.Type].Name, r.General);
    EXPECT_EQ(GuardModuleTable()[r.Type].Name, r.Guard);
    EXPECT_EQ(FireModuleTable()[r.Type].Name, r.Fire);
  }
  // Code must equal the index, because callers look up a type by subscript without searching.
  // Inserting a row in the middle would shift every later type.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(FireModuleTable()[i].Code, i);
}

TEST(ModuleTables, AddressCountsPerVariant) {
  const int guard[14] = {4, 8, 16, 4, 32, 32, 0, 0, 0, 32, 32, 0, 32, 0};
  const int fire[14] = {4, 8, 16, 8, 32, 32, 0, 0, 32, 32, 0, 32, 32, 0};
  for (int t = 0; t < 14; ++t) {
    EXPECT_EQ(ModuleAddressCount(TPanelVariant::Guard, t), guard[t]) << t;
    EXPECT_EQ(ModuleAddressCount(TPanelVariant::Fire, t), fire[t]) << t;
  }
  EXPECT_EQ(ModuleAddressCount(TPanelVariant::Guard, 14), 0);
  EXPECT_EQ(ModuleAddressCount(TPanelVariant::Guard, -1), 0);
  EXPECT_EQ(ModuleAddressCount(TPanelVariant::None, 1), 0);
}

// SetTable counts from 0 (guard names) and 1 (fire names), unlike ModuleAddressCount, which takes
// 1 and 2. A new collection starts with table 0.
TEST(ModuleCollection, TableSelectionAndTypeNames) {
  TModuleCollection c;
  EXPECT_EQ(c.TableSelector(), 0);
  EXPECT_EQ(c.TypeName(1), "QT-1");
  c.SetTable(1);
  EXPECT_EQ(c.TableSelector(), 1);
  // The collection names type 0 "ПКП" here, although entry 0 of the fire table itself is "QL-1".
  EXPECT_EQ(c.TypeName(0), "ПКП");
  EXPECT_EQ(c.TypeName(1), "QT-3");
  EXPECT_EQ(c.TypeName(10), "");
  EXPECT_EQ(c.TypeName(14), "");
  c.SetTable(0);
  EXPECT_EQ(c.TypeName(10), "QE-1");
}

TEST(ModuleRecord, FromPayloadReadsLittleEndianFields) {
  // Byte order is type, address, CAN errors, flags low and high, extra low and high, version. The
  // pair 0x34, 0x12 therefore reads as 0x1234.
  const uint8_t payload[8] = {5, 7, 3, 0x34, 0x12, 0x78, 0x56, 203};
  const TTarvikModule m = TTarvikModule::FromPayload(payload);
  EXPECT_EQ(m.Type, 5);
  EXPECT_EQ(m.Address, 7);
  EXPECT_EQ(m.CanErrors, 3);
  EXPECT_EQ(m.StateFlags, 0x1234);
  EXPECT_EQ(m.Extra, 0x5678);
  EXPECT_EQ(m.Version, 203);
}

// Update returns true when a module is added or a compared field differs. A newer UpdateTime alone
// is stored but returns false, so periodic replies do not count as changes.
TEST(ModuleCollection, UnchangedReplyOnlyRefreshesUpdateTime) {
  TModuleCollection c;
  TTarvikModule r = Module(4, 2);
  r.StateFlags = 0x40;
  r.UpdateTime = 100.0;
  EXPECT_TRUE(c.Update(r));
  r.UpdateTime = 101.0;
  EXPECT_FALSE(c.Update(r));
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Items(0)->UpdateTime, 101.0);

  r.LoaderMode = 1;
  r.Serial = 77;  // not one of the refreshed fields
  EXPECT_TRUE(c.Update(r));
  EXPECT_EQ(c.Items(0)->LoaderMode, 1);
  // Serial is taken only when the record is first added; a later ordinary reply leaves the stored
  // 0 in place.
  EXPECT_EQ(c.Items(0)->Serial, 0u);
  EXPECT_EQ(c.Count(), 1);
}

TEST(ModuleCollection, NewModuleTakesTheReplyFields) {
  TModuleCollection c;
  TTarvikModule r = Module(9, 3, 4242);
  r.CanErrors = 4;
  r.Extra = 0x1111;
  r.Version = 101;
  EXPECT_TRUE(c.Update(r));
  const TTarvikModule* m = c.FindModule(9, 3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->CanErrors, 4);
  EXPECT_EQ(m->Extra, 0x1111);
  EXPECT_EQ(m->Version, 101);
  EXPECT_EQ(m->Serial, 4242u);
  EXPECT_EQ(c.FindModule(9, 4), nullptr);
  EXPECT_EQ(c.Items(1), nullptr);
  EXPECT_EQ(c.Items(-1), nullptr);
}

// Type 13 with address 99 means a module that has no address yet. Several such modules can
// coexist, so the serial number tells them apart and each is stored under the lowest free address.
TEST(ModuleCollection, UnaddressedQl3IsKeptUnderFreeAddressAndFoundBySerial) {
  TModuleCollection c;
  c.Update(Module(13, 1, 500));
  EXPECT_TRUE(c.Update(Module(13, 99, 600)));
  ASSERT_EQ(c.Count(), 2);
  // Address 1 is held by serial 500, so serial 600 gets 2.
  EXPECT_EQ(c.Items(1)->Address, 2);

  // The reply still carries 99 while the stored record has address 2. Matching by address would
  // add a duplicate on each poll; matching by serial 600 finds index 1.
  TTarvikModule again = Module(13, 99, 600);
  again.UpdateTime = 5.0;
  EXPECT_FALSE(c.Update(again));
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.IndexOf(again), 1);
  EXPECT_EQ(c.Items(1)->UpdateTime, 5.0);

  c.Update(Module(13, 99, 700));
  EXPECT_EQ(c.Items(2)->Address, 3);
  // Another type with address 99 is an ordinary address.
  c.Update(Module(4, 99));
  EXPECT_NE(c.FindModule(4, 99), nullptr);
}

// The search starts at 1 and looks only at modules of the same type, so type 4 at address 3 does
// not block 3 for type 5.
TEST(ModuleCollection, FreeAddressSkipsUsedAddressesOfTheType) {
  TModuleCollection c;
  for (int a : {1, 2, 4}) c.Update(Module(5, a));
  c.Update(Module(4, 3));
  EXPECT_EQ(c.FreeAddress(5), 3);
  EXPECT_EQ(c.FreeAddress(6), 1);
  for (int a = 1; a <= 98; ++a) c.Update(Module(12, a));
  // With 1 to 98 taken the result is -1: address 99 is not handed out, which keeps it free as the
  // unaddressed mark.
  EXPECT_EQ(c.FreeAddress(12), -1);
}

// The walk follows insertion order, not numeric order: 7, 2, 5, passing over the type 5 module in
// between. Passing -1 starts it, and -1 comes back after the last module, for an address not in
// the list, or for an absent type.
TEST(ModuleCollection, NextAddressWalksTheTypeInListOrder) {
  TModuleCollection c;
  for (int a : {7, 2}) c.Update(Module(4, a));
  c.Update(Module(5, 1));
  c.Update(Module(4, 5));
  EXPECT_EQ(c.NextAddress(4, -1), 7);
  EXPECT_EQ(c.NextAddress(4, 7), 2);
  EXPECT_EQ(c.NextAddress(4, 2), 5);
  EXPECT_EQ(c.NextAddress(4, 5), -1);
  EXPECT_EQ(c.NextAddress(4, 9), -1);
  EXPECT_EQ(c.NextAddress(6, -1), -1);
}

TEST(ModuleCollection, FindByNameUsesTypeNameAndCaptionNumber) {
  TModuleCollection c;
  // Names are matched against the selected table, so "QT-3" means type 1 only after this call.
  c.SetTable(1);
  c.Update(Module(1, 12));
  c.Update(Module(0, 12));
  EXPECT_EQ(c.FindByName("QT-3", "№ 12"), c.FindModule(1, 12));
  // A name that matches no type resolves to type 0 rather than to nothing, whereas an unused,
  // unreadable or absent number gives nullptr.
  EXPECT_EQ(c.FindByName("нет такого", "№ 12"), c.FindModule(0, 12));
  EXPECT_EQ(c.FindByName("QT-3", "№ 13"), nullptr);
  EXPECT_EQ(c.FindByName("QT-3", "№ x"), nullptr);
  EXPECT_EQ(c.FindByName("QT-3", "№"), nullptr);
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
}

TEST(TroubleList, FramesWithoutTroublesAddNothing) {
  TTroubleList list;
  const uint8_t some[8] = {4, 2, 1, 0, 0, 0, 9, 0};
  list.Add(some);
  EXPECT_EQ(list.LastModuleType, 4);
  EXPECT_EQ(list.LastModuleAddress, 2);
  // The third byte is 0, so the number 3 and code 9 that follow are ignored, and the last module
  // is reset to 255 for both type and address.
  const uint8_t none[8] = {4, 2, 0, 0, 3, 0, 9, 0};
  list.Add(none);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.LastModuleType, 255);
  EXPECT_EQ(list.LastModuleAddress, 255);
}

// A record is identified by module type, address and trouble number, the number being bytes 4 and
// 5, low byte first: 0x01, 0x01 gives 0x101. A repeat is dropped whole, so code 7 stays and code 8
// is not taken over.
TEST(TroubleList, AddKeepsOneRecordPerModuleAndNumber) {
  TTroubleList list;
  const uint8_t first[8] = {0, 0, 2, 0, 0x01, 0x01, 7, 0};
  const uint8_t repeat[8] = {0, 0, 2, 0, 0x01, 0x01, 8, 0};
  const uint8_t second[8] = {0, 0, 2, 0, 0x02, 0x01, 9, 0};
  list.Add(first);
  list.Add(repeat);
  list.Add(second);
  ASSERT_EQ(list.Count(), 2);
  const TTarvikTrouble* t = list.Find(0, 0, 0x101);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Code, 7);
  EXPECT_EQ(list.Items(1)->Number, 0x102);
  EXPECT_EQ(list.Items(2), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(TroubleList, TextPartsAppendUpToFirstControlByte) {
  TTroubleList list;
  const uint8_t trouble[8] = {3, 1, 1, 0, 5, 0, 2, 0};
  list.Add(trouble);
  // "АВАР" in Windows-1251, then zeros.
  const uint8_t part0[8] = {5, 0, 0xC0, 0xC2, 0xC0, 0xD0, 0, 0};
  list.SetText(0, part0);
  EXPECT_EQ(list.Find(3, 1, 5)->Text, "АВАР");
  // The first two bytes are zero, yet the text still reaches trouble 5, so the number given in
  // part 0 carries over to later parts. The space is kept, while 0x10 ends the text and discards
  // "xy".
  const uint8_t part1[8] = {0, 0, 0xC8, 0xDF, ' ', 0x10, 'x', 'y'};
  list.SetText(1, part1);
  EXPECT_EQ(list.Find(3, 1, 5)->Text, "АВАРИЯ ");
  // Part 3 straight after part 1 adds nothing to the text.
  list.SetText(3, part1);
  EXPECT_EQ(list.Find(3, 1, 5)->Text, "АВАРИЯ ");
  // A new first part starts the text again.
  list.SetText(0, part0);
  EXPECT_EQ(list.Find(3, 1, 5)->Text, "АВАР");
}

TEST(TroubleList, TextForUnknownTroubleIsDropped) {
  TTroubleList list;
  const uint8_t trouble[8] = {3, 1, 1, 0, 5, 0, 2, 0};
  list.Add(trouble);
  const uint8_t other[8] = {6, 0, 'A', 'B', 0, 0, 0, 0};
  list.SetText(0, other);
  // The number is remembered even though no trouble 6 exists; only the text is discarded, and
  // trouble 5 stays empty.
  EXPECT_EQ(list.TextNumber, 6);
  EXPECT_EQ(list.Find(3, 1, 5)->Text, "");
}

// Digits are the bits of address minus one, lowest bit first. Address 5 gives 4, binary 100, hence
// "00100"; address 33 gives 32, whose low five bits are all zero. Address 0 or zero digits gives
// an empty string.
TEST(ModuleTexts, JumperText) {
  struct Row {
    int Address, Digits;
    const char* Text;
  };
  const Row rows[] = {
      {5, 5, "00100"}, {1, 3, "000"}, {0, 5, ""}, {5, 0, ""}, {32, 5, "11111"}, {33, 5, "00000"}, {2, 4, "1000"},
  };
  for (const Row& r : rows) EXPECT_EQ(JumperText(r.Address, r.Digits), r.Text) << r.Address << "/" << r.Digits;
}

TEST(ModuleTexts, DescriptionLines) {
  // Eight loops per address put module 2 at (2 - 1) * 8 + 1 = 9, and the jumpers encode 2 - 1 = 1
  // with the lowest bit first.
  EXPECT_EQ(ModuleDescription(4, 2),
            "Модуль шлейфный выносной QL-2 №2\r\nПеремычки: A0(X5)..A4(X9) = 10000\r\n"
            "Номера шлейфов: 9 .. 16 (24)");
  EXPECT_EQ(ModuleDescription(0, 1), "Модуль шлейфный (встраиваемый) QL-1 №1\r\nНомера шлейфов: 1..8");
  EXPECT_EQ(ModuleDescription(8, 3),
            "Модуль управления нагрузками QD-1 №3\r\nПеремычки: A0..A4 = 01000\r\n"
            "Номера шлейфов QL-1: 17 .. 24\r\nНомера реле: 167 .. 169");
  // Here a module covers four loops, so number 2 starts at 5.
  EXPECT_EQ(ModuleDescription(13, 2), "Модуль шлейфный выносной QL-3 №2\r\nНомера шлейфов: 5 .. 8");
  EXPECT_EQ(ModuleDescription(10, 0), "Модуль считывателей выносной QE-1");
  EXPECT_EQ(ModuleDescription(12, 2), "Модуль QX-1 №2\r\nПеремычки: A0..A4 = 10000");
  // Address 0 has no jumper setting, so the line ends after the equals sign; types outside the
  // table give no text at all.
  EXPECT_EQ(ModuleDescription(6, 0), "Модуль QP-1 №0\r\nПеремычки: A0..A4 = ");
  EXPECT_EQ(ModuleDescription(14, 1), "");
  EXPECT_EQ(ModuleDescription(-1, 1), "");
}

class ModuleStateLinesTest : public testing::Test {
protected:
  void SetUp() override {
    SetClockSource([] { return At(14, 7, 30); });
  }
  // The clock source is set through a free function, so it is cleared to keep the fixed time from
  // reaching other tests.
  void TearDown() override { SetClockSource({}); }

  // The date is fixed at 5 March 2024 because the expected lines spell it out in full.
  static TDateTime At(int hour, int minute, int second) {
    TDateTime value = 0;
    TryEncodeDateTime({2024, 3, 5, hour, minute, second, 0}, value);
    return value;
  }
};

struct StateCase {
  const char* Name;
  TTarvikModule Module;
  // Age sets the mark on the first line: 11 seconds (14:07:19) still gives "+", 22 seconds gives
  // "*" and 23 seconds gives "!".
  int UpdateSecond;  // of 14:07, the clock being at 14:07:30
  // A leading "+", "*" or "!" grades a value: 0 CAN errors is "+", 10 to 99 in these cases "*",
  // and 150 "!". Lines without a mark are plain information.
  std::vector<std::string> Lines;
};

TTarvikModule Reply(int type, int address, int errors, int version, uint16_t flags, uint16_t extra,
                    uint32_t serial = 0) {
  TTarvikModule m = Module(type, address, serial);
  m.CanErrors = uint8_t(errors);
  m.Version = uint8_t(version);
  m.StateFlags = flags;
  m.Extra = extra;
  return m;
}

TEST_F(ModuleStateLinesTest, LinesPerModuleType) {
  // Version splits by 100 without padding, so 105 is 1.5 and 210 is 2.10. The low two flag bits
  // pick the reset cause: 0x02C6 ends in 10, a supply drop, and 0x6493 in 11, the watchdog. For
  // QF-1, extra 0x873C gives 0x87 = 135, or 13.5 V output, and 60 tenths above 6.4 V, or 12.4 V
  // battery. For QL-3, the low byte 0xF6 is a signed -10 degrees.
  const StateCase cases[] = {
      {"QF-1 battery discharged, no mains",
       Reply(9, 3, 12, 105, 0x02C6, 0x873C),
       25,
       {"Время обновления: +05.03.2024 14:07:25", "Адрес модуля: 3", "Версия: 1.5", "Тампер: *открыт",
        "Ошибок CAN: *12", "Внутренняя неисправность: +Нет", "Подмена устройства: +Нет",
        "Причина сброса: *По снижению питания", "АКБ: *Разряжен, нагрузка отключена", "Сеть 220В: *Отсутствует",
        "Заряд АКБ: АКБ заряжен", "Напряжение АКБ: 12.4В", "Напряжение на выходе: 13.5В", "CAN 1: +Норма",
        "CAN 2: !Отсутствует"}},
      {"QF-1 battery missing",
       Reply(9, 1, 0, 100, 0x0008, 0x0000),
       19,
       {"Время обновления: +05.03.2024 14:07:19", "Адрес модуля: 1", "Версия: 1.0", "Тампер: +закрыт",
        "Ошибок CAN: +0", "Внутренняя неисправность: +Нет", "Подмена устройства: +Нет",
        "Причина сброса: +По включению питания", "АКБ: *Отсутствует", "Сеть 220В: +Присутствует",
        "Напряжение АКБ: 6.4В", "Напряжение на выходе: 0.0В", "CAN 1: +Норма", "CAN 2: +Норма"}},
      {"QD-1",
       Reply(8, 1, 0, 0, 0x6493, 0xC0E4),
       19,
       {"Время обновления: +05.03.2024 14:07:19", "Адрес модуля: 1", "Версия: 0.0", "Тампер: +закрыт",
        "Ошибок CAN: +0", "Внутренняя неисправность: !Есть", "Подмена устройства: +Нет",
        "Причина сброса: !От сторожевого таймера", "Питание 12В (основное): +Норма",
        "Питание 12В (резервное): +Норма", "CAN 1: +Норма", "CAN 2: +Норма", "Режим: Управление вентиляцией",
        "ПДЗ №1: !Ошибка запуска", "Шлейф неисправности внешнего реле №1: !Обрыв",
        "Шлейф неисправности внешнего реле №2: !КЗ", "Контрольный шлейф №1: +Норма", "Контрольный шлейф №2: !КЗ",
        "Контрольный шлейф №3: !Обрыв", "Контрольный шлейф №4: *Сработка", "Контрольный шлейф №5: +Норма",
        "Контрольный шлейф №6: +Норма", "Контрольный шлейф №7: +Норма", "Контрольный шлейф №8: *Сработка"}},
      {"QX-1",
       Reply(12, 2, 150, 210, 0x2929, 0),
       8,
       {"Время обновления: *05.03.2024 14:07:08", "Адрес модуля: 2", "Версия: 2.10", "Тампер: +закрыт",
        "Ошибок CAN: !150", "Внутренняя неисправность: +Нет", "Подмена устройства: !Есть",
        "Причина сброса: !Аппаратный сброс", "Питание 12В (основное): +Норма", "Питание 12В (резервное): !Авария",
        "CAN 1: !Отсутствует", "CAN 2: +Норма", "Второй CAN1: +Норма", "Второй CAN2: !Отсутствует",
        "Третий CAN1: +Норма", "Третий CAN2: !Отсутствует"}},
      {"QL-3 in loader",
       Reply(13, 4, 10, 99, 0, 0x80F6, 123456),
       7,
       {"Время обновления: !05.03.2024 14:07:07", "Адрес модуля: 4", "Версия: 0.99", "Тампер: +закрыт",
        "Ошибок CAN: *10", "Внутренняя неисправность: +Нет", "Подмена устройства: +Нет",
        "Причина сброса: +По включению питания", "Питание 12В (основное): +Норма",
        "Питание 12В (резервное): +Норма", "CAN 1: +Норма", "CAN 2: +Норма", "Режим работы: *в загрузчике",
        "Температура модуля: -10", "Серийный номер: 123456"}},
      {"QE-1 without reserve supply and second CAN",
       Reply(10, 5, 99, 101, 0xC28C, 0x0004),
       30,
       {"Время обновления: +05.03.2024 14:07:30", "Адрес модуля: 5", "Версия: 1.1", "Тампер: +закрыт",
        "Ошибок CAN: *99", "Внутренняя неисправность: +Нет", "Подмена устройства: +Нет",
        "Причина сброса: +По включению питания", "Питание 12В (основное): !Авария", "CAN 1: +Норма",
        "Дополнительный модуль QL-1: Подключен", "Светодиод УД №1: +Норма", "Светодиод УД №2: !КЗ",
        "Светодиод УД №3: +Норма", "Светодиод УД №4: +Норма", "Светодиод УД №5: +Норма",
        "Светодиод УД №6: +Норма", "Светодиод УД №7: +Норма", "Светодиод УД №8: +Норма"}},
  };
  TModuleCollection modules;
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTarvikModule m = c.Module;
    m.UpdateTime = At(14, 7, c.UpdateSecond);
    // A fresh list per case keeps lines of an earlier module out of the comparison.
    std::vector<std::string> lines;
    EXPECT_TRUE(ModuleStateLines(modules, m, lines));
    EXPECT_EQ(lines, c.Lines);
  }
}

// Only the lines after the common ones and the supply and CAN lines.
std::vector<std::string> TypeLines(const TTarvikModule& m) {
  std::vector<std::string> lines;
  ModuleStateLines(TModuleCollection(), m, lines);
  // Eight common lines, two supply lines and two CAN lines make 12. Types 9 and 10 have a
  // different set, so their lines are not taken through this helper.
  const size_t common = 12;
  // Capping the offset at the list size returns an empty list when there are fewer than 12 lines,
  // instead of stepping past the end.
  return std::vector<std::string>(lines.begin() + std::min(common, lines.size()), lines.end());
}

TEST_F(ModuleStateLinesTest, KeypadIndicatorAndRelayModuleLines) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(TypeLines(Reply(1, 1, 0, 0, 0x0800, 0)), Lines{"Состояние УД: !Обрыв"});
  EXPECT_EQ(TypeLines(Reply(3, 1, 0, 0, 0x0400, 0x000B)),
            (Lines{"Состояние УД: !КЗ", "Диапазон номеров шлейфов: 129..256", "Перемычки: 0010"}));
  EXPECT_EQ(TypeLines(Reply(3, 1, 0, 0, 0, 0)),
            (Lines{"Состояние УД: +Норма", "Диапазон номеров шлейфов: 1..128"}));
  EXPECT_EQ(TypeLines(Reply(4, 1, 0, 0, 0, 0x0100)), Lines{"Дополнительный модуль QL-1: Подключен"});
  EXPECT_EQ(TypeLines(Reply(4, 1, 0, 0, 0, 0)), Lines{});
  // The high byte holds the connected bit and a block number: 0x82 means QR-1 is present and block
  // 2, so relays start at 2 * 8 + 1 = 17 and span 16.
  EXPECT_EQ(TypeLines(Reply(5, 1, 0, 0, 0, 0x8200)),
            (Lines{"Дополнительный модуль QR-1: Подключен", "Диапазон номеров реле: 17..32"}));
  // Block 31 starts at 249, and a span of 16 would reach 264, so the end is capped at 256.
  EXPECT_EQ(TypeLines(Reply(5, 1, 0, 0, 0, 0x9F00)),
            (Lines{"Дополнительный модуль QR-1: Подключен", "Диапазон номеров реле: 249..256"}));
  // Without QR-1 the same block covers only eight relays.
  EXPECT_EQ(TypeLines(Reply(5, 1, 0, 0, 0, 0x0200)), Lines{"Диапазон номеров реле: 17..24"});
  // Each output takes two bits, lowest first: 0x0009 is binary 10 01, so output 1 reads 01, a
  // short, and output 2 reads 10, a break.
  EXPECT_EQ(TypeLines(Reply(11, 1, 0, 0, 0, 0x0009)),
            (Lines{"СЗУ №1: !КЗ", "СЗУ №2: !Обрыв", "СЗУ №3: +Норма", "СЗУ №4: +Норма", "СЗУ №5: +Норма",
                   "СЗУ №6: +Норма", "СЗУ №7: +Норма", "СЗУ №8: +Норма"}));
}

TEST_F(ModuleStateLinesTest, QfChargingAndQeButton) {
  std::vector<std::string> lines;
  ModuleStateLines(TModuleCollection(), Reply(9, 1, 0, 0, 0x0008, 0x0080), lines);
  // Bit 7 of the extra word marks charging and is not part of the battery voltage. Index 10
  // follows the eight common lines, the battery line and the mains line.
  EXPECT_EQ(lines[10], "Заряд АКБ: Идет заряд АКБ");
  lines.clear();
  ModuleStateLines(TModuleCollection(), Reply(10, 1, 0, 0, 0x4000, 0), lines);
  // QE-1 has one supply line and one CAN line, which also puts its first own line at index 10.
  EXPECT_EQ(lines[10], "Кнопка подтверждения снятия: *Нажатие");
}

// A false result leaves the caller's list as it was, so existing lines survive.
TEST_F(ModuleStateLinesTest, NoLinesForThePanelOrUnknownTypes) {
  std::vector<std::string> lines{"kept"};
  EXPECT_FALSE(ModuleStateLines(TModuleCollection(), Module(0, 1), lines));
  EXPECT_FALSE(ModuleStateLines(TModuleCollection(), Module(14, 1), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"kept"});
}

}  // namespace
