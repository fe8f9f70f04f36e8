// The difference lines between two configurations, kind by kind and field by field.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "filetest.h"
#include "files/configdiff.h"
#include "model/tarvikfireedit.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

namespace {

// Compares pairs of configurations and checks the exact text of the lines that come out. Most
// tests make two new panels, change one of them and pass them as file and panel; the first
// argument supplies the value left of the arrow, the second the value right of it. This helper
// flattens the result, dropping the kinds and element counts, so tests that care about those look
// at the diffs themselves. The later tests cover what is deliberately not reported: equal stored
// forms, keys without a code, and elements outside the chosen scope.
std::vector<std::string> Lines(const std::vector<TKindDiff>& diffs) {
  std::vector<std::string> lines;
  for (const TKindDiff& diff : diffs)
    for (const TDiffLine& line : diff.Lines) lines.push_back(line.Text());
  return lines;
}

// One edit and the single line it must give. Name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct TGuardCase {
  const char* Name;
  std::function<void(TTarvikGuard&)> Change;
  const char* Kind;
  const char* Line;
};

class GuardDiff : public testing::TestWithParam<TGuardCase> {};

TEST_P(GuardDiff, OneChangeGivesItsLine) {
  auto file = NewPanel<TTarvikGuard>();
  auto panel = NewPanel<TTarvikGuard>();
  // Only the panel side is edited, so the default stands left of the arrow and the new value right
  // of it.
  GetParam().Change(*panel);
  const auto diffs = CompareConfigurations(*file, *panel);
  ASSERT_EQ(diffs.size(), 1u);
  EXPECT_EQ(diffs[0].Kind, GetParam().Kind);
  // Elements counts the changed elements and not the lines, though with a single edit both are 1.
  EXPECT_EQ(diffs[0].Elements, 1);
  EXPECT_EQ(Lines(diffs), std::vector<std::string>{GetParam().Line});
}

// Indices count from 0 and the lines from 1: Wires.Find(3) is "Шлейф 4", and ZoneIndex 4 reads as
// zone 5. AckButtonIndex isn't shifted, so 7 stays 7. Masks are spelled out bit by bit:
// ModuleMasks[4] = 0x5 has bits 0 and 2 set and gives "1, 3", while SirenType 0x05 gives two
// conditions joined by a semicolon. Keys are numbered within their level, so FindByLevel(3, 1) is
// the second МАСТЕР key.
INSTANTIATE_TEST_SUITE_P(
    Fields, GuardDiff,
    testing::Values(
        TGuardCase{"WireType", [](TTarvikGuard& p) { p.Wires.Find(3, true)->WireType = 3; }, "Шлейфы",
                   "Шлейф 4: Тип шлейфа: Отключен → Тревожный"},
        TGuardCase{"WireReaction", [](TTarvikGuard& p) { p.Wires.Find(0, true)->SetWireReaction(2); }, "Шлейфы",
                   "Шлейф 1: Время реакции: 50 мсек → 500 мсек"},
        TGuardCase{"WireZone", [](TTarvikGuard& p) { p.Wires.Find(9, true)->ZoneIndex = 4; }, "Шлейфы",
                   "Шлейф 10: Номер зоны: 1 → 5"},
        TGuardCase{"WireDelayIn", [](TTarvikGuard& p) { p.Wires.Find(255, true)->DelayIn = 30; }, "Шлейфы",
                   "Шлейф 256: Задержка на вход, сек: 0 → 30"},
        TGuardCase{"ZoneAck", [](TTarvikGuard& p) { p.Zones.Find(1, true)->AckButtonIndex = 7; }, "Зоны ШС",
                   "Зона ШС 2: Номер кнопки подтверждения / снятия: 0 → 7"},
        TGuardCase{"SirenConditions", [](TTarvikGuard& p) { p.Sirens.Find(1, true)->SirenType = 0x05; },
                   "Внутренние СЗО",
                   "Внутреннее СЗО 2: Использование СЗО: нет → По тревоге в любом охранном ШС; По вскрытию прибора "
                   "или модулей"},
        TGuardCase{"SirenMinutes", [](TTarvikGuard& p) { p.Sirens.Find(0, true)->WorkTime = 130; }, "Внутренние СЗО",
                   "Внутреннее СЗО 1: Время работы: 0 сек. → 2 мин."},
        TGuardCase{"RelayOffMode", [](TTarvikGuard& p) { p.Relays.Find(63, true)->OffMode = 3; }, "Реле",
                   "Реле 64: Отключение: По времени → По состоянию"},
        TGuardCase{"RelayWires", [](TTarvikGuard& p) { p.Relays.Find(2, true)->WiresMask = SetOf({0, 4, 5}); }, "Реле",
                   "Реле 3: Шлейфы: нет → 1, 5, 6"},
        TGuardCase{"RelayTroubles", [](TTarvikGuard& p) { p.Relays.Find(2, true)->TroublesMask = 0x02; }, "Реле",
                   "Реле 3: Неисправности: нет → Авария любого СЗО в системе"},
        TGuardCase{"HozKey", [](TTarvikGuard& p) { p.Keys.FindByLevel(0, 2, true)->Digits = "0000001A2B3C4D"; },
                   "Ключи", "Ключ ХОЗ 3: Ключ / пин: нет → 0000001A2B3C4D"},
        TGuardCase{"MasterKey", [](TTarvikGuard& p) { p.Keys.FindByLevel(3, 1, true)->Digits = "00000000000001"; },
                   "Ключи", "Ключ МАСТЕР 2: Ключ / пин: нет → 00000000000001"},
        TGuardCase{"TypePCN", [](TTarvikGuard& p) { p.TypePCN = 3; }, "Объект",
                   "Объект: Централизованная охрана: Автономно → АСОС \"Алеся\""},
        TGuardCase{"Modules", [](TTarvikGuard& p) { p.ModuleMasks[4] = 0x5; }, "Объект",
                   "Объект: Модули QL-2: нет → 1, 3"}),
    [](const testing::TestParamInfo<TGuardCase>& info) { return std::string(info.param.Name); });

// Has no kind, unlike the guard cases: the fire test compares the lines alone.
struct TFireCase {
  const char* Name;
  std::function<void(TTarvikFire&)> Change;
  const char* Line;
};

class FireDiff : public testing::TestWithParam<TFireCase> {};

TEST_P(FireDiff, OneChangeGivesItsLine) {
  auto file = NewPanel<TTarvikFire>();
  auto panel = NewPanel<TTarvikFire>();
  GetParam().Change(*panel);
  EXPECT_EQ(Lines(CompareConfigurations(*file, *panel)), std::vector<std::string>{GetParam().Line});
}

// Values appear as the user reads them, not as stored: DelayTime 3 gives "90 сек.". Numbering
// starts from 1 here too, up to QdRelays.Find(95) as "Реле QD 96". A setting of the panel itself,
// such as VerificationTime, goes under "Объект".
INSTANTIATE_TEST_SUITE_P(
    Fields, FireDiff,
    testing::Values(
        TFireCase{"WireType", [](TTarvikFire& p) { p.Wires.Find(0, true)->WireType = 2; },
                  "Шлейф 1: Тип шлейфа: Отключен → Дымовой двухпроводный"},
        TFireCase{"Verification", [](TTarvikFire& p) { p.Wires.Find(1, true)->Verification = true; },
                  "Шлейф 2: Верификация: Без верификации → С верификацией"},
        TFireCase{"ZoneOffMode", [](TTarvikFire& p) { p.Zones.Find(5, true)->OffMode = 2; },
                  "Зона оповещения 6: Отключение: По времени → По времени или ключу уровня 1 или 2"},
        TFireCase{"ExtSirenDelay", [](TTarvikFire& p) { p.ExtSirens.Find(7, true)->DelayTime = 3; },
                  "Выносное СЗО 8: Задержка, сек: 0 сек. → 90 сек."},
        TFireCase{"IntSirenMode", [](TTarvikFire& p) { p.IntSirens.Find(1, true)->WorkMode = 1; },
                  "Внутреннее СЗО 2: Режим работы: Пульсирующий 1 Гц → Постоянный"},
        TFireCase{"RelayReset", [](TTarvikFire& p) { p.Relays.Find(0, true)->RelayType = FireRelayResetType; },
                  "Реле 1: Функция реле: Отключено → Сброс дымовых извещателей"},
        TFireCase{"QdRelay", [](TTarvikFire& p) { p.QdRelays.Find(95, true)->RelayType = 1; },
                  "Реле QD 96: Функция реле: Отключено → \"Пожар\""},
        TFireCase{"KeyCode", [](TTarvikFire& p) { p.Keys.Find(14, true)->Digits = "00000000000ABC"; },
                  "Ключ 15: Ключ / пин: нет → 00000000000ABC"},
        TFireCase{"Verification time", [](TTarvikFire& p) { p.VerificationTime = 30; },
                  "Объект: Время верификации, сек: 60 → 30"}),
    [](const testing::TestParamInfo<TFireCase>& info) {
      std::string name = info.param.Name;
      // GoogleTest accepts no spaces in parameter names. "Verification time" becomes
      // "Verificationtime", which still differs from the case named "Verification"; duplicates
      // would be refused.
      std::erase(name, ' ');
      return name;
    });

TEST(ConfigDiff, KeyLinesCompareTheStoredForms) {
  auto file = NewPanel<TTarvikFire>();
  auto panel = NewPanel<TTarvikFire>();
  TTarvikKey& typed = *file->Keys.Find(0, true);
  typed.Digits = "abc";  // what a file may hold: short, lower case
  typed.Level = 1;
  TTarvikKey& stored = *panel->Keys.Find(0, true);
  // The stored form of "abc": upper case, filled up with zeros on the right. Zeros on the left, as
  // in "00000000000ABC", would make it a different key.
  stored.Digits = "ABC00000000000";
  stored.Level = 1;
  EXPECT_TRUE(CompareConfigurations(*file, *panel).empty());
  // With the codes equal in stored form, the level is the only difference left and must be
  // reported alone.
  stored.Level = 3;
  EXPECT_EQ(Lines(CompareConfigurations(*file, *panel)),
            std::vector<std::string>{"Ключ 1: Уровень доступа: Уровень доступа 1 → Уровень доступа 3"});
}

TEST(ConfigDiff, AKeyWithoutCodeMattersNotForItsOtherFields) {
  auto file = NewPanel<TTarvikGuard>();
  auto panel = NewPanel<TTarvikGuard>();
  TTarvikKey& key = *panel->Keys.FindByLevel(0, 5, true);
  // Both fields differ from the file's key, but neither side has a code yet, so nothing is
  // reported.
  key.ZoneIndex = 9;
  key.AliceCards = "12000000";
  EXPECT_TRUE(CompareConfigurations(*file, *panel).empty());
  // A code on one side is enough to bring the other fields in. ZoneIndex 9 then shows as zone 10,
  // and AliceCards is split into its eight digits, "1 2 0 0 0 0 0 0".
  key.Digits = "00000000001234";
  EXPECT_EQ(Lines(CompareConfigurations(*file, *panel)),
            (std::vector<std::string>{"Ключ ХОЗ 6: Ключ / пин: нет → 00000000001234", "Ключ ХОЗ 6: Зона: 1 → 10",
                                      "Ключ ХОЗ 6: Номера для карточек АСОС Алеся: 0 0 0 0 0 0 0 0 → 1 2 0 0 0 0 0 0"}));
}

TEST(ConfigDiff, CountsElementsPerKindAndLeavesBothSides) {
  auto file = NewPanel<TTarvikGuard>();
  auto panel = NewPanel<TTarvikGuard>();
  // Three wires with two changed fields each: 3 elements but 6 lines.
  for (int i : {0, 1, 2}) {
    panel->Wires.Find(i, true)->WireType = 1;
    panel->Wires.Find(i, true)->DelayOut = 5;
  }
  // Taken before the comparison, to show that looking up elements adds none to the file's object.
  const int fileWires = file->Wires.Count();
  const auto diffs = CompareConfigurations(*file, *panel);
  ASSERT_EQ(diffs.size(), 1u);
  EXPECT_EQ(diffs[0].Elements, 3);
  EXPECT_EQ(diffs[0].Lines.size(), 6u);
  EXPECT_EQ(file->Wires.Count(), fileWires);
  EXPECT_EQ(file->Wires.Find(0, false)->WireType, 0);
  // The heading gives the number of elements, 3, and not the 6 lines below it.
  EXPECT_EQ(DiffText(diffs).substr(0, DiffText(diffs).find('\n')), "Шлейфы: 3");
  // The match must start where the heading ends, so the first wire's line follows it directly.
  // Both find and size count bytes, which keeps the sum right for Cyrillic text in UTF-8.
  EXPECT_EQ(DiffText(diffs).find("\n  Шлейф 1: Тип шлейфа: Отключен → Охранный\n"), std::string("Шлейфы: 3").size());
}

// A new configuration differs from an object with no elements at all only by the
// МАСТЕР key it is given.
TEST(ConfigDiff, MissingElementsCountAsNewOnes) {
  // NewConfiguration isn't called on this object, unlike the panels of the other tests.
  TTarvikGuard empty;
  auto fresh = NewPanel<TTarvikGuard>();
  // The code is read from the new panel, so the expected line doesn't depend on a particular
  // default key.
  const std::string master = fresh->Keys.FindByLevel(3, 0, false)->Digits;
  EXPECT_EQ(Lines(CompareConfigurations(empty, *fresh)),
            std::vector<std::string>{"Ключ МАСТЕР 1: Ключ / пин: нет → " + master});
}

TEST(ConfigDiff, KeyFileScopeLooksAtTheKeysAKeyFileHolds) {
  auto file = NewPanel<TTarvikGuard>();
  auto panel = NewPanel<TTarvikGuard>();
  // Four edits that this scope must ignore: a wire, a module mask, a ХОЗ key (level 0) and a
  // МАСТЕР key (level 3).
  panel->Wires.Find(0, true)->WireType = 1;
  panel->ModuleMasks[0] = 1;
  panel->Keys.FindByLevel(0, 0, true)->Digits = "00000000000008";
  panel->Keys.FindByLevel(3, 1, true)->Digits = "00000000000007";
  EXPECT_TRUE(CompareConfigurations(*file, *panel, TDiffScope::KeyFile).empty());
  // A level 1 key does belong to the scope, and it's still the only line although the four earlier
  // edits remain.
  panel->Keys.FindByLevel(1, 0, true)->Digits = "00000000000009";
  EXPECT_EQ(Lines(CompareConfigurations(*file, *panel, TDiffScope::KeyFile)),
            std::vector<std::string>{"Ключ ГЗ 1: Ключ / пин: нет → 00000000000009"});
}

TEST(ConfigDiff, VariantsThatDifferGiveOneLine) {
  auto guard = NewPanel<TTarvikGuard>();
  auto fire = NewPanel<TTarvikFire>();
  // The type of panel is the whole result: elements of different variants aren't compared one by
  // one.
  EXPECT_EQ(Lines(CompareConfigurations(*guard, *fire)),
            std::vector<std::string>{"Объект: Тип прибора: Тарвик → Тарвик-Ф"});
}

}  // namespace

namespace {

// A guard configuration edited while a fire panel is on the bus: the object's Variant
// follows the bus, its configuration stays a guard one.
TEST(ConfigDiff, TheConfigurationsVariantCountsNotThePanelOnTheBus) {
  auto edited = NewPanel<TTarvikGuard>();
  auto file = NewPanel<TTarvikGuard>();
  // If this field decided, the comparison would end in the single line about the type of panel.
  // The zone's line shows that the two are still compared as guard configurations.
  edited->Variant = TPanelVariant::Fire;
  edited->Zones.Find(0, true)->AckTime = 5;
  EXPECT_EQ(Lines(CompareConfigurations(*file, *edited)),
            std::vector<std::string>{"Зона ШС 1: Интервал ожидания нажатия кнопки подтверждения / снятия, сек: 0 → 5"});
}

}  // namespace
