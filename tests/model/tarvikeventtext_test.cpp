/*
 * Checks how event records from a panel's log become readable text. Helpers build a record with a
 * packed timestamp and a log with a chosen variant, and the decoding functions are then compared
 * with exact strings. The variant selects the code table, 1 for guard and 2 for fire, so the same
 * code can mean different things. Module names come from another source: they appear for a log
 * owned by a panel object and stay empty for a standalone log. The last tests join the parts into
 * one semicolon-separated line.
 */
#include "model/tarvikeventtext.h"

#include <gtest/gtest.h>

#include <ostream>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

// Builds the 32-bit timestamp from the top down: 6 bits of year since 2000, 4 of month, 5 of day,
// 5 of hour, 6 of minute and 6 of second. Nothing is masked, so an argument wider than its field
// would spill into the next one; years must stay within 2000 to 2063.
static uint32_t Pack(int year, int month, int day, int hour, int minute, int second) {
  return uint32_t(year - 2000) << 26 | uint32_t(month) << 22 | uint32_t(day) << 17 | uint32_t(hour) << 12 |
         uint32_t(minute) << 6 | uint32_t(second);
}

// Arguments follow the order of the assignments below. With four neighbouring uint8_t parameters,
// swapped values would still compile, so check the order at each call.
static TEventRecord Record(uint32_t dateTime, uint8_t code, uint8_t moduleType, uint8_t moduleNumber,
                           uint8_t param) {
  TEventRecord record;
  record.DateTime = dateTime;
  record.Code = code;
  record.ModuleType = moduleType;
  record.ModuleNumber = moduleNumber;
  record.Param = param;
  return record;
}

// The log belongs to no panel, so text and type can be decoded from the variant but module names
// cannot.
static TTarvikEventsLog LogOfVariant(uint8_t variant) {
  TTarvikEventsLog log;
  log.Variant = variant;
  return log;
}

TEST(EventTextDate, PackedFieldsGiveDateAndTime) {
  // A literal is used here instead of Pack, so the layout is checked independently of the helper.
  // Its bits split into 22, 8, 29, 19, 52 and 59, which gives 2022-08-29 19:52:59.
  const TEventRecord record = Record(0x5A3B3D3B, 1, 0, 0, 0);
  EXPECT_EQ(DateText(record), "2022-08-29");
  EXPECT_EQ(TimeText(record), "19:52:59");
}

TEST(EventTextDate, FieldsOutOfCalendarRangePrintAsTheyAre) {
  // These values fit their bit fields but not a calendar: 63 is the largest year offset, and month
  // 13, day 0, hour 31 and minute 63 are still printable. The decoder is expected to format raw
  // fields without validating or normalising them.
  const TEventRecord record = Record(Pack(2063, 13, 0, 31, 63, 60), 1, 0, 0, 0);
  EXPECT_EQ(DateText(record), "2063-13-00");
  EXPECT_EQ(TimeText(record), "31:63:60");
  // Midnight on 1 January 2000 is the near neighbour of an empty slot. Month 1 and day 1 make the
  // packed value 0x00420000, which is not zero, so the date and time must still be printed.
  EXPECT_EQ(DateText(Record(Pack(2000, 1, 1, 0, 0, 0), 0, 0, 0, 0)), "2000-01-01");
  EXPECT_EQ(TimeText(Record(Pack(2000, 1, 1, 0, 0, 0), 0, 0, 0, 0)), "00:00:00");
}

TEST(EventTextDate, EmptySlotHasNoDateTimeOrLineButItsCodeDecodes) {
  const TTarvikEventsLog log = LogOfVariant(1);
  // A zero DateTime alone marks the slot as empty, even though code, module type and parameter are
  // filled in. EventLine then returns nothing at all, while EventText never sees the timestamp and
  // still decodes code 3 with parameter 2 as loop 3.
  const TEventRecord record = Record(0, 3, 1, 0, 2);
  EXPECT_EQ(DateText(record), "");
  EXPECT_EQ(TimeText(record), "");
  EXPECT_EQ(EventLine(log, record), "");
  EXPECT_EQ(EventText(log, record.Code, record.Param), "Шлейф 3: Тревога (обрыв)");
}

// One table row, filled by position: variant, code, parameter, expected text, expected type. Code
// and parameter are both bytes, so a swapped pair compiles silently.
struct TEventCase {
  uint8_t Variant, Code, Param;
  const char* Text;
  TEventType Type;
};

// GoogleTest finds this overload through the namespace of TEventCase and uses it to describe a
// failing row. The casts to int matter because a uint8_t would be streamed as a character.
static void PrintTo(const TEventCase& c, std::ostream* os) {
  *os << "variant " << int(c.Variant) << " code " << int(c.Code) << " param " << int(c.Param);
}

class EventTextTable : public testing::TestWithParam<TEventCase> {};

TEST_P(EventTextTable, CodeAndParamGiveTextAndType) {
  const TEventCase& c = GetParam();
  const TTarvikEventsLog log = LogOfVariant(c.Variant);
  EXPECT_EQ(EventText(log, c.Code, c.Param), c.Text);
  EXPECT_EQ(EventTypeOf(log, c.Code, c.Param), c.Type);
  // Ties the two type functions together: for a known variant, the type text must equal the name
  // of the expected type value.
  EXPECT_EQ(EventTypeText(log, c.Code, c.Param), EventTypeName(c.Type));
}

// Parameters that number a loop, key or line are zero-based and shown plus one; parameter 255
// gives loop 256, so the sum must not wrap at eight bits. State values without a wording are
// printed as two uppercase hex digits, for example 10 as $0A. Their type can still depend on the
// value: for code 16, parameters 3 and 4 are service events but 5 and 7 are unknown. Codes 0, 19,
// 39 and 255 show the fallback with both numbers in decimal.
INSTANTIATE_TEST_SUITE_P(
    Guard, EventTextTable,
    testing::Values(TEventCase{1, 1, 0, "Шлейф 1: Тревога (сработка)", etAlarm},
                    TEventCase{1, 4, 7, "Шлейф 8: Тревога (норма)", etAlarm},
                    TEventCase{1, 5, 255, "Шлейф 256: Пожар", etFire},
                    TEventCase{1, 6, 9, "Шлейф 10: Внимание", etWarning},
                    TEventCase{1, 8, 0, "Шлейф 1: Обрыв", etTrouble},
                    TEventCase{1, 9, 1, "Шлейф 2: Норма", etRestore},
                    TEventCase{1, 10, 2, "Принуждение зона 3", etUnknown},
                    TEventCase{1, 13, 0, "Ключ МОНТЕР 1", etKeys},
                    TEventCase{1, 14, 1, "Ключ МАСТЕР 2", etKeys},
                    TEventCase{1, 15, 0, "Включение питания", etService},
                    TEventCase{1, 15, 3, "Сброс BOD", etService},
                    TEventCase{1, 15, 4, "Сброс $04", etService},
                    TEventCase{1, 16, 0, "Норма АКБ", etRestore},
                    TEventCase{1, 16, 2, "Нет АКБ", etTrouble},
                    TEventCase{1, 16, 3, "Состояние АКБ $03", etService},
                    TEventCase{1, 16, 4, "Состояние АКБ $04", etService},
                    TEventCase{1, 16, 5, "Состояние АКБ $05", etUnknown},
                    TEventCase{1, 16, 7, "Состояние АКБ $07", etUnknown},
                    TEventCase{1, 17, 0, "Нет 220В", etTrouble},
                    TEventCase{1, 17, 1, "Норма 220В", etRestore},
                    TEventCase{1, 17, 10, "Состояние 220В: $0A", etUnknown},
                    TEventCase{1, 18, 0, "Тревога (тампер открыт)", etAlarm},
                    TEventCase{1, 18, 200, "Тревога (тампер): $C8", etAlarm},
                    TEventCase{1, 20, 0, "Тревога (подбор ключа)", etAlarm},
                    TEventCase{1, 23, 5, "Тревога (подмена модуля, несовпадение UID)", etAlarm},
                    TEventCase{1, 24, 0, "Тампер открыт", etTrouble},
                    TEventCase{1, 24, 1, "Тампер закрыт", etRestore},
                    TEventCase{1, 24, 2, "Тампер: $02", etUnknown},
                    TEventCase{1, 27, 3, "СЗУ 4: Обрыв", etTrouble},
                    TEventCase{1, 28, 0, "Светодиод УД 1: Норма", etRestore},
                    TEventCase{1, 31, 2, "Кнопка подтверждения 3", etKeys},
                    TEventCase{1, 32, 0, "Норма 12В линия 1", etRestore},
                    TEventCase{1, 33, 1, "Нет 12В линия 2", etTrouble},
                    TEventCase{1, 34, 255, "Состояние CAN1: $FF", etUnknown},
                    TEventCase{1, 35, 1, "Нет связи CAN2", etTrouble},
                    TEventCase{1, 36, 2, "Сброс после программирования", etService},
                    TEventCase{1, 36, 171, "Режим программирования $AB", etService},
                    TEventCase{1, 37, 0, "Постановка на охрану, ключ ХОЗ 1", etArm},
                    TEventCase{1, 38, 4, "Снятие с охраны, ключ ХОЗ 5", etDisarm},
                    TEventCase{1, 0, 0, "Неизвестное: код/параметр = 0/0", etUnknown},
                    TEventCase{1, 19, 7, "Неизвестное: код/параметр = 19/7", etUnknown},
                    TEventCase{1, 39, 1, "Неизвестное: код/параметр = 39/1", etUnknown},
                    TEventCase{1, 255, 255, "Неизвестное: код/параметр = 255/255", etUnknown}));

// The fire table numbers its codes differently, so code 1 is a warning here but an alarm in the
// guard table. Code 0 says "Пожар" yet has the alarm type, and an open tamper is an alarm, not a
// trouble. Codes 5 and 8 carry the device number in the code itself, as code minus 4, and the key
// in the parameter: 8 with 9 gives device 4, key 10.
INSTANTIATE_TEST_SUITE_P(
    Fire, EventTextTable,
    testing::Values(TEventCase{2, 0, 4, "Шлейф 5: Пожар", etAlarm},
                    TEventCase{2, 1, 0, "Шлейф 1: Внимание", etWarning},
                    TEventCase{2, 3, 1, "Шлейф 2: Обрыв", etTrouble},
                    TEventCase{2, 4, 0, "Шлейф 1: Норма", etRestore},
                    TEventCase{2, 5, 0, "УД 1, ключ: 1", etKeys},
                    TEventCase{2, 8, 9, "УД 4, ключ: 10", etKeys},
                    TEventCase{2, 9, 2, "Сброс WDT", etService},
                    TEventCase{2, 9, 16, "Сброс $10", etService},
                    TEventCase{2, 10, 1, "Разряд АКБ", etTrouble},
                    TEventCase{2, 10, 4, "Состояние АКБ $04", etService},
                    TEventCase{2, 11, 0, "Нет 220В", etTrouble},
                    TEventCase{2, 12, 0, "Тампер открыт", etAlarm},
                    TEventCase{2, 12, 1, "Тампер закрыт", etRestore},
                    TEventCase{2, 12, 2, "Тампер: $02", etUnknown},
                    TEventCase{2, 16, 0, "Кнопка подтверждения 1", etKeys},
                    TEventCase{2, 17, 0, "Норма 12В линия 1", etRestore},
                    TEventCase{2, 20, 1, "Нет связи CAN2", etTrouble},
                    TEventCase{2, 21, 0, "Вход в программирование", etService},
                    TEventCase{2, 22, 3, "Дубликат модуля, одинаковый номер", etService},
                    TEventCase{2, 24, 0, "Зона СЗО 1 переведена в автоматический режим", etService},
                    TEventCase{2, 25, 0, "Активация шлейфа УДП", etAlarm},
                    TEventCase{2, 28, 0, "Восстановление шлейфа УДП", etRestore},
                    TEventCase{2, 29, 0, "Восстановление связи с УОО", etRestore},
                    TEventCase{2, 29, 1, "Нет связи с УОО", etTrouble},
                    TEventCase{2, 29, 2, "Связь с УОО $02", etUnknown},
                    TEventCase{2, 30, 1, "Зона ПДЗ 2 переведена в ручной режим", etService},
                    TEventCase{2, 32, 7, "Шлейф 8 отключен", etService},
                    TEventCase{2, 34, 0, "Зона ПДЗ 1: пуск", etAlarm},
                    TEventCase{2, 35, 0, "Неизвестное: код/параметр = 35/0", etUnknown},
                    TEventCase{2, 60, 2, "Неизвестное: код/параметр = 60/2", etUnknown}));

TEST(EventTextVariant, FireCodesNeverGiveFireType) {
  const TTarvikEventsLog log = LogOfVariant(2);
  // The counters are int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  // All 65536 pairs are tried, including codes with no meaning, and ASSERT stops at the first
  // wrong one.
  for (int code = 0; code < 256; ++code)
    for (int param = 0; param < 256; ++param)
      ASSERT_NE(EventTypeOf(log, uint8_t(code), uint8_t(param)), etFire) << code << "/" << param;
}

TEST(EventTextVariant, StoreWithoutVariantDecodesNothing) {
  // 0, 3 and 255 lie around and far from the two known variants. Text and type name must be empty,
  // not the wording for an unknown code, and code 5, which is a fire event in the guard table,
  // must not fall back to that table.
  for (uint8_t variant : {0, 3, 255}) {
    const TTarvikEventsLog log = LogOfVariant(variant);
    EXPECT_EQ(EventText(log, 1, 0), "") << int(variant);
    EXPECT_EQ(EventText(log, 200, 0), "") << int(variant);
    EXPECT_EQ(EventTypeText(log, 1, 0), "") << int(variant);
    EXPECT_EQ(EventTypeOf(log, 5, 0), etUnknown) << int(variant);
    // The line is still produced because the timestamp is not zero. Module name, type and text
    // stay empty but keep their separators, and the module number 1 is still shown as [2].
    EXPECT_EQ(EventLine(log, Record(Pack(2024, 3, 5, 14, 7, 9), 3, 1, 1, 2)), "2024-03-05;14:07:09;; [2];;");
  }
}

TEST(EventTextTypes, NamesByValueAndNothingOutside) {
  // The position in this array is the numeric value of the type, so reordering the enumeration
  // breaks the test. The loop runs to EventTypeCount, so a new type needs its name added here too.
  const char* names[] = {"Неизвестный", "Пожар",  "Тревога", "Внимание",   "Неисправность",
                         "Восстановление", "Сервис", "Ключи",   "Постановка", "Снятие"};
  for (int type = 0; type < EventTypeCount; ++type) EXPECT_EQ(EventTypeName(type), names[type]);
  EXPECT_EQ(EventTypeName(-1), "");
  EXPECT_EQ(EventTypeName(EventTypeCount), "");
}

TEST(EventTextModule, NamesFromTheAttachedPanel) {
  TTarvikGuard guard;
  TTarvikFire fire;
  // References keep the logs inside their panels, which is where the module names come from. Type
  // 0 is the panel itself, and the other types depend on the panel: type 1 is QT-1 for one and
  // QT-3 for the other, while type 6 has a name only on the fire panel.
  const TTarvikEventsLog& g = guard.EventsLog;
  const TTarvikEventsLog& f = fire.EventsLog;
  EXPECT_EQ(ModuleText(g, 0), "Тарвик");
  EXPECT_EQ(ModuleText(f, 0), "Тарвик-Ф");
  EXPECT_EQ(ModuleText(g, 1), "QT-1");
  EXPECT_EQ(ModuleText(f, 1), "QT-3");
  EXPECT_EQ(ModuleText(g, 6), "");
  EXPECT_EQ(ModuleText(f, 6), "QP-1");
  EXPECT_EQ(ModuleText(f, 10), "");
  EXPECT_EQ(ModuleText(g, 13), "QL-3");
  for (int type : {14, 255, -1}) {
    EXPECT_EQ(ModuleText(g, type), "") << type;
    EXPECT_EQ(ModuleText(f, type), "") << type;
  }
}

TEST(EventTextModule, NoPanelNoModuleName) {
  // The variant is valid here, which shows that it is not enough to name a module; even type 0
  // gives an empty string.
  const TTarvikEventsLog log = LogOfVariant(1);
  EXPECT_EQ(ModuleText(log, 0), "");
  EXPECT_EQ(ModuleText(log, 1), "");
}

TEST(EventTextLine, JoinsAllDecodedParts) {
  TTarvikGuard guard;
  TTarvikFire fire;
  const uint32_t when = Pack(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(EventLine(guard.EventsLog, Record(when, 3, 1, 1, 2)),
            "2024-03-05;14:07:09;QT-1; [2];Тревога;Шлейф 3: Тревога (обрыв)");
  EXPECT_EQ(EventLine(fire.EventsLog, Record(when, 12, 0, 0, 0)),
            "2024-03-05;14:07:09;Тарвик-Ф; [1];Тревога;Тампер открыт");
  // Nothing in this record has a proper name: module type 14 leaves its field empty, number 255 is
  // shown as 256 without wrapping, and code 19 gives the unknown type and the fallback text.
  EXPECT_EQ(EventLine(guard.EventsLog, Record(when, 19, 14, 255, 7)),
            "2024-03-05;14:07:09;; [256];Неизвестный;Неизвестное: код/параметр = 19/7");
}
