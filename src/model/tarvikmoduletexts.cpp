// Texts about modules: address jumpers, descriptions for the object editors and the
// state report of the diagnostics window.
#include "model/tarvikmodules.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One piece of a description line: fixed text, the jumper digits of the address, or
// Mul * address + Add.
struct TPart {
  // Kind decides which of the other fields count: Text for fixed text, Digits for jumpers, Mul and
  // Add for a number.
  enum TKind { pkText, pkJumpers, pkNumber } Kind;
  const char* Text = "";
  int Digits = 0;
  int Mul = 0;
  int Add = 0;
};

TPart Text(const char* text) { return {TPart::pkText, text}; }
TPart Jumpers(int digits) { return {TPart::pkJumpers, "", digits}; }
TPart Number(int mul, int add) { return {TPart::pkNumber, "", 0, mul, add}; }

using TLine = std::vector<TPart>;

// Name == nullptr: a plain "Модуль <name>" whose jumper line is shown even without an address.
struct TDescription {
  const char* Name;
  std::vector<TLine> Lines;
};

// The position in the table is the module type code, so the entries must stay in step with the
// module type tables, including the entries without a name.
const std::vector<TDescription>& Descriptions() {
  static const TLine jumpers5 = {Text("Перемычки: A0..A4 = "), Jumpers(5)};
  // Eight wires per address: address 3 gives "17 .. 24".
  static const TLine wires8 = {Text("Номера шлейфов: "), Number(8, -7), Text(" .. "), Number(8, 0)};
  static const std::vector<TDescription> table = {
      {"Модуль шлейфный (встраиваемый) QL-1", {{Text("Номера шлейфов: "), Number(8, -7), Text(".."), Number(8, 0)}}},
      {"Клавиатура с ЖКИ", {{Text("Перемычки: X5..X7 = "), Jumpers(3)}}},
      {"Клавиатура светодиодная", {{Text("Перемычки: X12..X9 = "), Jumpers(4)}}},
      {"Модуль индикации QG-1 / QG-2", {{Text("Перемычки: X5..X7 = "), Jumpers(3)}}},
      {"Модуль шлейфный выносной QL-2",
       {{Text("Перемычки: A0(X5)..A4(X9) = "), Jumpers(5)},
        {Text("Номера шлейфов: "), Number(8, -7), Text(" .. "), Number(8, 0), Text(" ("), Number(8, 8), Text(")")}}},
      {"Модуль коммутационный выносной QR-2", {{Text("Перемычки: A0(X10)..A4(X14) = "), Jumpers(5)}}},
      {nullptr, {jumpers5}},
      {nullptr, {jumpers5}},
      {"Модуль управления нагрузками QD-1",
       {jumpers5,
        {Text("Номера шлейфов QL-1: "), Number(8, -7), Text(" .. "), Number(8, 0)},
        {Text("Номера реле: "), Number(3, 158), Text(" .. "), Number(3, 160)}}},
      {nullptr, {jumpers5}},
      {"Модуль считывателей выносной QE-1",
       {jumpers5, {Text("Номера зон УД: "), Number(8, -7), Text(" .. "), Number(8, 0)}, wires8}},
      {"Модуль СЗУ выносной QB-1",
       {{Text("Перемычки: A0(X5)..A4(X9) = "), Jumpers(5)},
        {Text("Номера СЗУ: "), Number(8, -7), Text(" .. "), Number(8, 0)}}},
      {nullptr, {jumpers5}},
      {"Модуль шлейфный выносной QL-3", {{Text("Номера шлейфов: "), Number(4, -3), Text(" .. "), Number(4, 0)}}},
  };
  return table;
}

std::string LineText(const TLine& line, int address) {
  std::string text;
  for (const TPart& part : line) {
    switch (part.Kind) {
      case TPart::pkText: text += part.Text; break;
      case TPart::pkJumpers: text += JumperText(address, part.Digits); break;
      case TPart::pkNumber: text += std::to_string(part.Mul * address + part.Add); break;
    }
  }
  return text;
}

// Bits are counted from 0 at the low end; TwoBits takes the bit at low and the one above it, so
// TwoBits(0x0C, 2) is 3.
bool Bit(unsigned value, int bit) { return (value >> bit) & 1; }
unsigned TwoBits(unsigned value, int low) { return (value >> low) & 3; }

// A two-bit state and the texts of its values; nullptr = no line for that value.
using TStateTexts = std::array<const char*, 4>;
// Value 3 has no text here, so a loop reporting it gets no line; for the control loops the same
// value means a triggered state.
constexpr TStateTexts LoopStates = {"+Норма", "!КЗ", "!Обрыв", nullptr};
constexpr TStateTexts ControlLoopStates = {"+Норма", "!КЗ", "!Обрыв", "*Сработка"};
constexpr TStateTexts ResetCauses = {"+По включению питания", "!Аппаратный сброс", "*По снижению питания",
                                     "!От сторожевого таймера"};
constexpr TStateTexts BatteryStates = {"+Норма", "*Разряжен, нагрузка отключена", "*Отсутствует", nullptr};
constexpr TStateTexts AckButtonStates = {"+Норма", "*Нажатие", "!Обрыв", nullptr};

constexpr double SecondsPerDay = 86400.0;
constexpr double FreshSeconds = 11.0;
constexpr double StaleSeconds = 22.0;

// Appends lines to the caller's vector, which it holds by reference and never clears. The vector
// must therefore outlive the report.
class TStateReport {
public:
  explicit TStateReport(std::vector<std::string>& lines) : Lines(lines) {}

  void Add(const std::string& name, const std::string& value) { Lines.push_back(name + ": " + value); }
  void Flag(const std::string& name, unsigned flags, int bit, const char* set, const char* clear) {
    Add(name, Bit(flags, bit) ? set : clear);
  }
  void FlagIfSet(const std::string& name, unsigned flags, int bit, const char* set) {
    if (Bit(flags, bit)) Add(name, set);
  }
  void State(const std::string& name, unsigned value, const TStateTexts& texts) {
    // The mask keeps the index within the four texts whatever value is passed.
    if (const char* text = texts[value & 3]) Add(name, text);
  }
  void States8(const std::string& name, unsigned value, const TStateTexts& texts) {
    // Eight two-bit states packed in 16 bits: item 1 is in bits 0 and 1, item 8 in bits 14 and 15.
    // The item number is appended to the name.
    for (int k = 1; k <= 8; ++k) State(name + std::to_string(k), TwoBits(value, 2 * k - 2), texts);
  }

private:
  std::vector<std::string>& Lines;
};

std::string TimeText(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour, p.Minute,
                p.Second);
  return text;
}

const char* AgeMark(TDateTime updated) {
  // The difference is in days, hence the factor to seconds. Rounding to milliseconds keeps a tiny
  // floating-point error from pushing an age of exactly 11 or 22 seconds over its limit.
  const double seconds = std::round((Now() - updated) * SecondsPerDay * 1000.0) / 1000.0;
  // Up to 11 seconds is marked "+", up to 22 "*", and anything older "!". An update time ahead of
  // the clock gives a negative age and also "+".
  if (seconds <= FreshSeconds) return "+";
  return seconds <= StaleSeconds ? "*" : "!";
}

// Tenths as "whole.tenth".
std::string Decimal(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

std::string MarkedCount(int count) {
  // 9 errors give "+9", 10 give "*10" and 100 give "!100".
  const char* mark = count <= 9 ? "+" : count > 99 ? "!" : "*";
  return mark + std::to_string(count);
}

// Lines that every reported type has. They use flag bits 0, 1 and 4 to 6, which therefore mean the
// same for all types; the meaning of several other bits depends on the type.
void CommonLines(TStateReport& r, const TTarvikModule& m) {
  const unsigned f = m.StateFlags;
  r.Add("Время обновления", AgeMark(m.UpdateTime) + TimeText(m.UpdateTime));
  r.Add("Адрес модуля", std::to_string(m.Address));
  // The minor part is not padded: 203 is shown as "2.3".
  r.Add("Версия", std::to_string(m.Version / 100) + "." + std::to_string(m.Version % 100));
  r.Flag("Тампер", f, 6, "*открыт", "+закрыт");
  r.Add("Ошибок CAN", MarkedCount(m.CanErrors));
  r.Flag("Внутренняя неисправность", f, 4, "!Есть", "+Нет");
  r.Flag("Подмена устройства", f, 5, "!Есть", "+Нет");
  r.State("Причина сброса", TwoBits(f, 0), ResetCauses);
}

void PowerSupplyLines(TStateReport& r, const TTarvikModule& m) {
  const unsigned f = m.StateFlags;
  const unsigned x = m.Extra;
  // Bits 2 and 3 together hold the battery state here, while for the other types they are two
  // separate supply flags.
  const unsigned battery = TwoBits(f, 2);
  r.State("АКБ", battery, BatteryStates);
  r.Flag("Сеть 220В", f, 7, "*Отсутствует", "+Присутствует");
  // Charging is reported whatever the battery state is. Otherwise the battery is called charged,
  // unless state 2 says there is none, and then the line is left out.
  if (Bit(x, 7))
    r.Add("Заряд АКБ", "Идет заряд АКБ");
  else if (battery != 2)
    r.Add("Заряд АКБ", "АКБ заряжен");
  // The low seven bits are tenths of a volt above 6.4 V: 72 gives 136 tenths, shown as "13.6В".
  // The range is 6.4 to 19.1 V.
  r.Add("Напряжение АКБ", Decimal(int(x & 0x7F) + 64) + "В");
  // The high byte is the output voltage in plain tenths: 120 gives "12.0В".
  r.Add("Напряжение на выходе", Decimal(int(x >> 8)) + "В");
}

void SupplyAndCanLines(TStateReport& r, const TTarvikModule& m) {
  const unsigned f = m.StateFlags;
  const bool reader = m.Type == 10;
  // Type 9 reports battery and mains in place of the 12 V inputs. Type 10 gets neither a reserve
  // supply line nor a CAN 2 line.
  if (m.Type == 9) {
    PowerSupplyLines(r, m);
  } else {
    r.Flag("Питание 12В (основное)", f, 2, "!Авария", "+Норма");
    if (!reader) r.Flag("Питание 12В (резервное)", f, 3, "!Авария", "+Норма");
  }
  r.Flag("CAN 1", f, 8, "!Отсутствует", "+Норма");
  if (!reader) r.Flag("CAN 2", f, 9, "!Отсутствует", "+Норма");
}

void KeypadLines(TStateReport& r, const TTarvikModule& m) {
  r.State("Состояние УД", TwoBits(m.StateFlags, 10), LoopStates);
  // Types 1 and 2 end here; the wire range and the jumpers are read from Extra for type 3 only.
  if (m.Type != 3) return;
  r.Add("Диапазон номеров шлейфов", Bit(m.Extra, 0) ? "129..256" : "1..128");
  // Bits 1 to 8 hold the jumper address, with 0 meaning no line. Extra 0x0A gives 5, which
  // JumperText shows as "0010".
  const int jumpers = (m.Extra >> 1) & 0xFF;
  if (jumpers != 0) r.Add("Перемычки", JumperText(jumpers, 4));
}

void RelayModuleLines(TStateReport& r, const TTarvikModule& m) {
  const bool extended = Bit(m.Extra, 15);
  if (extended) r.Add("Дополнительный модуль QR-1", "Подключен");
  // Bits 8 to 12 of Extra select a group of eight relays: group 2 starts after relay 16, so the
  // line reads "17..24".
  const int first = ((m.Extra >> 8) & 0x1F) * 8;
  // The additional module doubles the range, so group 2 then gives "17..32". The last group starts
  // at 248 and stays at "249..256", since doubling it would go past relay 256.
  const int last = extended && first < 248 ? first + 16 : first + 8;
  r.Add("Диапазон номеров реле", std::to_string(first + 1) + ".." + std::to_string(last));
}

void LoadControlLines(TStateReport& r, const TTarvikModule& m) {
  const unsigned f = m.StateFlags;
  // Bit 7 is the operating mode for this type; the same bit is the mains flag for type 9 and the
  // additional module for type 10.
  r.Add("Режим", Bit(f, 7) ? "Управление вентиляцией" : "Управление клапанами");
  // Launch errors get a line only when they are present, unlike the loop states below, which are
  // also listed when normal.
  r.FlagIfSet("ПДЗ №1", f, 10, "!Ошибка запуска");
  r.FlagIfSet("ПДЗ №2", f, 11, "!Ошибка запуска");
  r.State("Шлейф неисправности внешнего реле №1", TwoBits(f, 12), LoopStates);
  r.State("Шлейф неисправности внешнего реле №2", TwoBits(f, 14), LoopStates);
  r.States8("Контрольный шлейф №", m.Extra, ControlLoopStates);
}

void ReaderModuleLines(TStateReport& r, const TTarvikModule& m) {
  r.FlagIfSet("Дополнительный модуль QL-1", m.StateFlags, 7, "Подключен");
  r.State("Кнопка подтверждения снятия", TwoBits(m.StateFlags, 14), AckButtonStates);
  r.States8("Светодиод УД №", m.Extra, LoopStates);
}

void CanHubLines(TStateReport& r, const TTarvikModule& m) {
  constexpr struct {
    const char* Name;
    int Bit;
  } links[] = {{"Второй CAN1", 10}, {"Второй CAN2", 11}, {"Третий CAN1", 12}, {"Третий CAN2", 13}};
  for (const auto& link : links) r.Flag(link.Name, m.StateFlags, link.Bit, "!Отсутствует", "+Норма");
}

void RemoteWireModuleLines(TStateReport& r, const TTarvikModule& m) {
  r.FlagIfSet("Режим работы", m.Extra, 15, "*в загрузчике");
  // The low byte is a signed temperature: 0xF6 is shown as -10.
  r.Add("Температура модуля", std::to_string(int(int8_t(m.Extra & 0xFF))));
  // A serial number of 0 is treated as not known and gets no line.
  if (m.Serial != 0) r.Add("Серийный номер", std::to_string(m.Serial));
}

void TypeLines(TStateReport& r, const TTarvikModule& m) {
  switch (m.Type) {
    case 1:
    case 2:
    case 3: KeypadLines(r, m); break;
    case 4: r.FlagIfSet("Дополнительный модуль QL-1", m.Extra, 8, "Подключен"); break;
    case 5: RelayModuleLines(r, m); break;
    case 8: LoadControlLines(r, m); break;
    case 10: ReaderModuleLines(r, m); break;
    case 11: r.States8("СЗУ №", m.Extra, LoopStates); break;
    case 12: CanHubLines(r, m); break;
    case 13: RemoteWireModuleLines(r, m); break;
    // Types 6, 7 and 9 have no lines of their own here; those special to type 9 were already added
    // with the supply lines.
    default: break;
  }
}

}  // namespace

std::string JumperText(int address, int digits) {
  if (address == 0 || digits <= 0) return {};
  // The jumpers encode the address less one: address 6 with five digits is 5, written lowest bit
  // first as "10100".
  const uint32_t bits = uint32_t(address - 1);
  std::string text;
  // The test on i gives 0 for digits past the 32nd and avoids a shift wider than the value.
  for (int i = 0; i < digits; ++i) text += i < 32 && Bit(bits, i) ? '1' : '0';
  return text;
}

std::string ModuleDescription(int type, int address) {
  if (type < 0 || type >= int(Descriptions().size())) return {};
  const TDescription& d = Descriptions()[size_t(type)];
  const bool plain = d.Name == nullptr;
  std::string text = plain ? "Модуль " + GeneralModuleTable()[size_t(type)].Name : d.Name;
  // Without an address a named module is described by its name alone. A plain one goes on, and at
  // address 0 its jumper line ends without digits.
  if (address <= 0 && !plain) return text;
  text += " №" + std::to_string(address);
  // For type 4 at address 2 the second of these lines ends in "9 .. 16 (24)".
  for (const TLine& line : d.Lines) text += "\r\n" + LineText(line, address);
  return text;
}

bool ModuleStateLines(const TModuleCollection&, const TTarvikModule& module, std::vector<std::string>& lines) {
  // Refused before anything is added, so lines is left untouched when the result is false. Type 0
  // stands for the panel itself, and 13 is the highest known type.
  if (module.Type == 0 || module.Type > 13) return false;
  TStateReport report(lines);
  // The order of these three calls is the order of the report: common lines, supply and CAN, then
  // those special to the type.
  CommonLines(report, module);
  SupplyAndCanLines(report, module);
  TypeLines(report, module);
  return true;
}
