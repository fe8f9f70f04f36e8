// Event texts and types of the guard and the fire panel, indexed by event code.
#include <array>

#include "model/tarvikeventtables.h"

// The numeric event type is the index, so the names must stay in the order of the types. A name
// missing at the end would leave a null pointer, which must not be turned into a std::string.
static const std::array<const char*, EventTypeCount> TypeNames = {
    "Неизвестный", "Пожар",  "Тревога", "Внимание",   "Неисправность",
    "Восстановление", "Сервис", "Ключи",   "Постановка", "Снятие",
};

// A type outside the table, negative ones included, gives an empty string, so a caller can pass a
// number without checking it first.
std::string EventTypeName(int type) {
  return type >= 0 && type < EventTypeCount ? TypeNames[size_t(type)] : std::string();
}

// Holds the place of a code that has no event, so that the codes after it keep their positions.
// The definition stays at its defaults, and Listed is not set here as it is in Fixed and Named.
static TEventDef Unlisted() { return {}; }

// One text for every Param, "%d" replaced by Param + 1.
static TEventDef Fixed(const char* text, TEventType type) {
  // Names and Types stay empty, as one text and one type serve all values. Counting from Param + 1
  // turns the 0-based byte into the number shown: Param 4 in "Шлейф %d: Пожар" reads as 5, and
  // Param 255 reaches key 256. A text without "%d" reads the same whatever Param is.
  TEventDef def;
  def.Listed = true;
  def.Text = text;
  def.Type = type;
  return def;
}

// Named texts for the first Param values, the fallback prefix and hex for the others.
static TEventDef Named(std::vector<std::string> names, const std::string& fallback,
                       std::vector<TEventType> types, TEventType other) {
  // Names and types both go by Param but need not be equally long. The type in other serves the
  // values that have none of their own, so an empty types list gives one type to the whole event.
  TEventDef def;
  def.Listed = true;
  def.Names = std::move(names);
  def.Fallback = fallback;
  def.Types = std::move(types);
  def.Type = other;
  return def;
}

// Two named states; any other Param shows as "prefix: $hh".
static TEventDef State(const char* first, const char* second, const std::string& prefix,
                       std::vector<TEventType> types, TEventType other) {
  // The colon and the dollar sign are added here, so callers pass the bare prefix: "Тампер" with
  // Param 2 shows as "Тампер: $02".
  return Named({first, second}, prefix + ": $", std::move(types), other);
}

// A supply line or bus link: 0 is its normal state, 1 its loss.
static TEventDef LineState(const char* normal, const char* lost, const char* prefix) {
  // The types are fixed as restore, then trouble, so the normal text has to be passed first;
  // swapped texts would file a loss as a restore. Other Param values get the unknown type.
  return State(normal, lost, prefix, {etRestore, etTrouble}, etUnknown);
}

// With no types listed, all four causes and the unnamed ones count as service events. Param 4 has
// no name and shows as "Сброс $04".
static TEventDef ResetEvent() {
  return Named({"Включение питания", "Кнопка сброс", "Сброс WDT", "Сброс BOD"}, "Сброс $", {}, etService);
}

// There are more types than names: Param 3 and 4 show as the prefix with hex but still count as
// service events, and only from 5 on does the type become unknown.
static TEventDef BatteryEvent() {
  return Named({"Норма АКБ", "Разряд АКБ", "Нет АКБ"}, "Состояние АКБ $",
               {etRestore, etTrouble, etTrouble, etService, etService}, etUnknown);
}

// The order is the reverse of LineState: here Param 0 is the loss of mains and 1 its return. That
// is why the types are given as trouble, then restore, and LineState can't be used.
static TEventDef MainsEvent() {
  return State("Нет 220В", "Норма 220В", "Состояние 220В", {etTrouble, etRestore}, etUnknown);
}

// Entering, leaving and the reset afterwards are all service events, and so is a Param above 2,
// which shows as the prefix and hex.
static TEventDef ProgrammingEvent() {
  return Named({"Вход в программирование", "Выход из программирования", "Сброс после программирования"},
               "Режим программирования $", {}, etService);
}

// The position of an entry is its event code, so new events go at the end, and one that is dropped
// needs Unlisted() in its place, as codes 0 and 19 have. The numbers at the line ends are only
// comments and don't keep the order. Codes 18 and 24 both report the tamper contact: under 18 open
// and closed are both alarms, under 24 they are trouble and restore.
const TEventTable& GuardEventTable() {
  static const TEventTable table = {
      Unlisted(),                                                 // 0
      Fixed("Шлейф %d: Тревога (сработка)", etAlarm),             // 1
      Fixed("Шлейф %d: Тревога (замыкание)", etAlarm),            // 2
      Fixed("Шлейф %d: Тревога (обрыв)", etAlarm),                // 3
      Fixed("Шлейф %d: Тревога (норма)", etAlarm),                // 4
      Fixed("Шлейф %d: Пожар", etFire),                           // 5
      Fixed("Шлейф %d: Внимание", etWarning),                     // 6
      Fixed("Шлейф %d: Замыкание", etTrouble),                    // 7
      Fixed("Шлейф %d: Обрыв", etTrouble),                        // 8
      Fixed("Шлейф %d: Норма", etRestore),                        // 9
      Fixed("Принуждение зона %d", etUnknown),                    // 10
      Fixed("Ключ ХОЗ %d", etKeys),                               // 11
      Fixed("Ключ ГЗ %d", etKeys),                                // 12
      Fixed("Ключ МОНТЕР %d", etKeys),                            // 13
      Fixed("Ключ МАСТЕР %d", etKeys),                            // 14
      ResetEvent(),                                               // 15
      BatteryEvent(),                                             // 16
      MainsEvent(),                                               // 17
      State("Тревога (тампер открыт)", "Тревога (тампер закрыт)", "Тревога (тампер)", {}, etAlarm),  // 18
      Unlisted(),                                                 // 19
      Fixed("Тревога (подбор ключа)", etAlarm),                   // 20
      Fixed("Тревога (дубликат модуля, одинаковый номер)", etAlarm),  // 21
      Fixed("Тревога (чужой модуль, нет в конфигурации)", etAlarm),   // 22
      Fixed("Тревога (подмена модуля, несовпадение UID)", etAlarm),   // 23
      State("Тампер открыт", "Тампер закрыт", "Тампер", {etTrouble, etRestore}, etUnknown),  // 24
      Fixed("СЗУ %d: Норма", etRestore),                          // 25
      Fixed("СЗУ %d: Замыкание", etTrouble),                      // 26
      Fixed("СЗУ %d: Обрыв", etTrouble),                          // 27
      Fixed("Светодиод УД %d: Норма", etRestore),                 // 28
      Fixed("Светодиод УД %d: Замыкание", etTrouble),             // 29
      Fixed("Светодиод УД %d: Обрыв", etTrouble),                 // 30
      Fixed("Кнопка подтверждения %d", etKeys),                   // 31
      LineState("Норма 12В линия 1", "Нет 12В линия 1", "Состояние 12В линия 1"),  // 32
      LineState("Норма 12В линия 2", "Нет 12В линия 2", "Состояние 12В линия 2"),  // 33
      LineState("Норма связи CAN1", "Нет связи CAN1", "Состояние CAN1"),           // 34
      LineState("Норма связи CAN2", "Нет связи CAN2", "Состояние CAN2"),           // 35
      ProgrammingEvent(),                                         // 36
      Fixed("Постановка на охрану, ключ ХОЗ %d", etArm),          // 37
      Fixed("Снятие с охраны, ключ ХОЗ %d", etDisarm),            // 38
  };
  // The table is built on the first call and then kept, so the reference stays valid and later
  // calls cost nothing more. The last code is 38.
  return table;
}

// The codes differ from those of the guard table, so a record must be read with the table of its
// own panel: code 5 is a fire on a wire there and a key at УД 1 here. Types differ as well, as a
// wire's fire and an open tamper are both alarms here. In codes 5 to 8 the code gives the УД
// number and Param the key, so code 6 with Param 2 reads "УД 2, ключ: 3". Code 29 uses Named
// directly because its prefix has no colon, which State would add.
const TEventTable& FireEventTable() {
  static const TEventTable table = {
      Fixed("Шлейф %d: Пожар", etAlarm),                          // 0
      Fixed("Шлейф %d: Внимание", etWarning),                     // 1
      Fixed("Шлейф %d: Замыкание", etTrouble),                    // 2
      Fixed("Шлейф %d: Обрыв", etTrouble),                        // 3
      Fixed("Шлейф %d: Норма", etRestore),                        // 4
      Fixed("УД 1, ключ: %d", etKeys),                            // 5
      Fixed("УД 2, ключ: %d", etKeys),                            // 6
      Fixed("УД 3, ключ: %d", etKeys),                            // 7
      Fixed("УД 4, ключ: %d", etKeys),                            // 8
      ResetEvent(),                                               // 9
      BatteryEvent(),                                             // 10
      MainsEvent(),                                               // 11
      State("Тампер открыт", "Тампер закрыт", "Тампер", {etAlarm, etRestore}, etUnknown),  // 12
      Fixed("СЗУ %d: Норма", etRestore),                          // 13
      Fixed("СЗУ %d: Замыкание", etTrouble),                      // 14
      Fixed("СЗУ %d: Обрыв", etTrouble),                          // 15
      Fixed("Кнопка подтверждения %d", etKeys),                   // 16
      LineState("Норма 12В линия 1", "Нет 12В линия 1", "Состояние 12В линия 1"),  // 17
      LineState("Норма 12В линия 2", "Нет 12В линия 2", "Состояние 12В линия 2"),  // 18
      LineState("Норма связи CAN1", "Нет связи CAN1", "Состояние CAN1"),           // 19
      LineState("Норма связи CAN2", "Нет связи CAN2", "Состояние CAN2"),           // 20
      ProgrammingEvent(),                                         // 21
      Fixed("Дубликат модуля, одинаковый номер", etService),      // 22
      Fixed("Зона СЗО %d переведена в ручной режим", etService),  // 23
      Fixed("Зона СЗО %d переведена в автоматический режим", etService),  // 24
      Fixed("Активация шлейфа УДП", etAlarm),                     // 25
      Fixed("Замыкание шлейфа УДП", etTrouble),                   // 26
      Fixed("Обрыв шлейфа УДП", etTrouble),                       // 27
      Fixed("Восстановление шлейфа УДП", etRestore),              // 28
      Named({"Восстановление связи с УОО", "Нет связи с УОО"}, "Связь с УОО $", {etRestore, etTrouble},
            etUnknown),                                           // 29
      Fixed("Зона ПДЗ %d переведена в ручной режим", etService),  // 30
      Fixed("Зона ПДЗ %d переведена в автоматический режим", etService),  // 31
      Fixed("Шлейф %d отключен", etService),                      // 32
      Fixed("Зона СЗО %d: пуск", etAlarm),                        // 33
      Fixed("Зона ПДЗ %d: пуск", etAlarm),                        // 34
  };
  // The last code is 34, four fewer than in the guard table, so a range check has to use the table
  // at hand.
  return table;
}
