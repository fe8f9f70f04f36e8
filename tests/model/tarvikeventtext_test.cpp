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

static TTarvikEventsLog LogOfVariant(TPanelVariant variant) {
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
  const TTarvikEventsLog log = LogOfVariant(TPanelVariant::Guard);
  const TEventRecord record = Record(0, 3, 1, 0, 2);
  EXPECT_EQ(DateText(record), "");
  EXPECT_EQ(TimeText(record), "");
  EXPECT_EQ(EventLine(log, record), "");
  EXPECT_EQ(EventText(log, record.Code, record.Param), "Шлейф 3: Тревога (обрыв)");
}

struct TEventCase {
  TPanelVariant Variant;
  uint8_t Code, Param;
  const char* Text;
  TEventType Type;
};

static void PrintTo(const TEventCase& c, std::ostream* os) {
  *os << "variant " << VariantNumber(c.Variant) << " code " << int(c.Code) << " param " << int(c.Param);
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

INSTANTIATE_TEST_SUITE_P(
    Guard, EventTextTable,
    testing::Values(TEventCase{TPanelVariant::Guard, 1, 0, "Шлейф 1: Тревога (сработка)", etAlarm},
                    TEventCase{TPanelVariant::Guard, 4, 7, "Шлейф 8: Тревога (норма)", etAlarm},
                    TEventCase{TPanelVariant::Guard, 5, 255, "Шлейф 256: Пожар", etFire},
                    TEventCase{TPanelVariant::Guard, 6, 9, "Шлейф 10: Внимание", etWarning},
                    TEventCase{TPanelVariant::Guard, 8, 0, "Шлейф 1: Обрыв", etTrouble},
                    TEventCase{TPanelVariant::Guard, 9, 1, "Шлейф 2: Норма", etRestore},
                    TEventCase{TPanelVariant::Guard, 10, 2, "Принуждение зона 3", etUnknown},
                    TEventCase{TPanelVariant::Guard, 13, 0, "Ключ МОНТЕР 1", etKeys},
                    TEventCase{TPanelVariant::Guard, 14, 1, "Ключ МАСТЕР 2", etKeys},
                    TEventCase{TPanelVariant::Guard, 15, 0, "Включение питания", etService},
                    TEventCase{TPanelVariant::Guard, 15, 3, "Сброс BOD", etService},
                    TEventCase{TPanelVariant::Guard, 15, 4, "Сброс $04", etService},
                    TEventCase{TPanelVariant::Guard, 16, 0, "Норма АКБ", etRestore},
                    TEventCase{TPanelVariant::Guard, 16, 2, "Нет АКБ", etTrouble},
                    TEventCase{TPanelVariant::Guard, 16, 3, "Состояние АКБ $03", etService},
                    TEventCase{TPanelVariant::Guard, 16, 4, "Состояние АКБ $04", etService},
                    TEventCase{TPanelVariant::Guard, 16, 5, "Состояние АКБ $05", etUnknown},
                    TEventCase{TPanelVariant::Guard, 16, 7, "Состояние АКБ $07", etUnknown},
                    TEventCase{TPanelVariant::Guard, 17, 0, "Нет 220В", etTrouble},
                    TEventCase{TPanelVariant::Guard, 17, 1, "Норма 220В", etRestore},
                    TEventCase{TPanelVariant::Guard, 17, 10, "Состояние 220В: $0A", etUnknown},
                    TEventCase{TPanelVariant::Guard, 18, 0, "Тревога (тампер открыт)", etAlarm},
                    TEventCase{TPanelVariant::Guard, 18, 200, "Тревога (тампер): $C8", etAlarm},
                    TEventCase{TPanelVariant::Guard, 20, 0, "Тревога (подбор ключа)", etAlarm},
                    TEventCase{TPanelVariant::Guard, 23, 5, "Тревога (подмена модуля, несовпадение UID)", etAlarm},
                    TEventCase{TPanelVariant::Guard, 24, 0, "Тампер открыт", etTrouble},
                    TEventCase{TPanelVariant::Guard, 24, 1, "Тампер закрыт", etRestore},
                    TEventCase{TPanelVariant::Guard, 24, 2, "Тампер: $02", etUnknown},
                    TEventCase{TPanelVariant::Guard, 27, 3, "СЗУ 4: Обрыв", etTrouble},
                    TEventCase{TPanelVariant::Guard, 28, 0, "Светодиод УД 1: Норма", etRestore},
                    TEventCase{TPanelVariant::Guard, 31, 2, "Кнопка подтверждения 3", etKeys},
                    TEventCase{TPanelVariant::Guard, 32, 0, "Норма 12В линия 1", etRestore},
                    TEventCase{TPanelVariant::Guard, 33, 1, "Нет 12В линия 2", etTrouble},
                    TEventCase{TPanelVariant::Guard, 34, 255, "Состояние CAN1: $FF", etUnknown},
                    TEventCase{TPanelVariant::Guard, 35, 1, "Нет связи CAN2", etTrouble},
                    TEventCase{TPanelVariant::Guard, 36, 2, "Сброс после программирования", etService},
                    TEventCase{TPanelVariant::Guard, 36, 171, "Режим программирования $AB", etService},
                    TEventCase{TPanelVariant::Guard, 37, 0, "Постановка на охрану, ключ ХОЗ 1", etArm},
                    TEventCase{TPanelVariant::Guard, 38, 4, "Снятие с охраны, ключ ХОЗ 5", etDisarm},
                    TEventCase{TPanelVariant::Guard, 0, 0, "Неизвестное: код/параметр = 0/0", etUnknown},
                    TEventCase{TPanelVariant::Guard, 19, 7, "Неизвестное: код/параметр = 19/7", etUnknown},
                    TEventCase{TPanelVariant::Guard, 39, 1, "Неизвестное: код/параметр = 39/1", etUnknown},
                    TEventCase{TPanelVariant::Guard, 255, 255, "Неизвестное: код/параметр = 255/255", etUnknown}));

INSTANTIATE_TEST_SUITE_P(
    Fire, EventTextTable,
    testing::Values(TEventCase{TPanelVariant::Fire, 0, 4, "Шлейф 5: Пожар", etAlarm},
                    TEventCase{TPanelVariant::Fire, 1, 0, "Шлейф 1: Внимание", etWarning},
                    TEventCase{TPanelVariant::Fire, 3, 1, "Шлейф 2: Обрыв", etTrouble},
                    TEventCase{TPanelVariant::Fire, 4, 0, "Шлейф 1: Норма", etRestore},
                    TEventCase{TPanelVariant::Fire, 5, 0, "УД 1, ключ: 1", etKeys},
                    TEventCase{TPanelVariant::Fire, 8, 9, "УД 4, ключ: 10", etKeys},
                    TEventCase{TPanelVariant::Fire, 9, 2, "Сброс WDT", etService},
                    TEventCase{TPanelVariant::Fire, 9, 16, "Сброс $10", etService},
                    TEventCase{TPanelVariant::Fire, 10, 1, "Разряд АКБ", etTrouble},
                    TEventCase{TPanelVariant::Fire, 10, 4, "Состояние АКБ $04", etService},
                    TEventCase{TPanelVariant::Fire, 11, 0, "Нет 220В", etTrouble},
                    TEventCase{TPanelVariant::Fire, 12, 0, "Тампер открыт", etAlarm},
                    TEventCase{TPanelVariant::Fire, 12, 1, "Тампер закрыт", etRestore},
                    TEventCase{TPanelVariant::Fire, 12, 2, "Тампер: $02", etUnknown},
                    TEventCase{TPanelVariant::Fire, 16, 0, "Кнопка подтверждения 1", etKeys},
                    TEventCase{TPanelVariant::Fire, 17, 0, "Норма 12В линия 1", etRestore},
                    TEventCase{TPanelVariant::Fire, 20, 1, "Нет связи CAN2", etTrouble},
                    TEventCase{TPanelVariant::Fire, 21, 0, "Вход в программирование", etService},
                    TEventCase{TPanelVariant::Fire, 22, 3, "Дубликат модуля, одинаковый номер", etService},
                    TEventCase{TPanelVariant::Fire, 24, 0, "Зона СЗО 1 переведена в автоматический режим", etService},
                    TEventCase{TPanelVariant::Fire, 25, 0, "Активация шлейфа УДП", etAlarm},
                    TEventCase{TPanelVariant::Fire, 28, 0, "Восстановление шлейфа УДП", etRestore},
                    TEventCase{TPanelVariant::Fire, 29, 0, "Восстановление связи с УОО", etRestore},
                    TEventCase{TPanelVariant::Fire, 29, 1, "Нет связи с УОО", etTrouble},
                    TEventCase{TPanelVariant::Fire, 29, 2, "Связь с УОО $02", etUnknown},
                    TEventCase{TPanelVariant::Fire, 30, 1, "Зона ПДЗ 2 переведена в ручной режим", etService},
                    TEventCase{TPanelVariant::Fire, 32, 7, "Шлейф 8 отключен", etService},
                    TEventCase{TPanelVariant::Fire, 34, 0, "Зона ПДЗ 1: пуск", etAlarm},
                    TEventCase{TPanelVariant::Fire, 35, 0, "Неизвестное: код/параметр = 35/0", etUnknown},
                    TEventCase{TPanelVariant::Fire, 60, 2, "Неизвестное: код/параметр = 60/2", etUnknown}));

TEST(EventTextVariant, FireCodesNeverGiveFireType) {
  const TTarvikEventsLog log = LogOfVariant(TPanelVariant::Fire);
  for (int code = 0; code < 256; ++code)
    for (int param = 0; param < 256; ++param)
      ASSERT_NE(EventTypeOf(log, uint8_t(code), uint8_t(param)), etFire) << code << "/" << param;
}

TEST(EventTextVariant, StoreWithoutVariantDecodesNothing) {
  // Bytes outside the named variants too, as a store's field may hold any.
  for (uint8_t number : {0, 3, 255}) {
    const TTarvikEventsLog log = LogOfVariant(static_cast<TPanelVariant>(number));
    EXPECT_EQ(EventText(log, 1, 0), "") << int(number);
    EXPECT_EQ(EventText(log, 200, 0), "") << int(number);
    EXPECT_EQ(EventTypeText(log, 1, 0), "") << int(number);
    EXPECT_EQ(EventTypeOf(log, 5, 0), etUnknown) << int(number);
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
  const TTarvikEventsLog log = LogOfVariant(TPanelVariant::Guard);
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
