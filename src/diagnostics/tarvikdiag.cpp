/*
 * Turns a panel's status into report lines of the form "name: value" and takes such lines apart
 * again for display. A value may begin with a marker, "!", "*" or "+", which SplitReportLine
 * converts into a red, yellow or green indicator. BuildSystemReport decides once whether the
 * report is for a guard or a fire panel, then lets helpers append to one shared list, so the order
 * of calls is the order of the lines. TroubleRow separately formats one trouble for a table.
 */
#include "diagnostics/tarvikdiag.h"

#include <cstdio>

#include "model/tarvik.h"

namespace {

using TLines = std::vector<std::string>;

// The report's own variant: guard when the status says so, whatever the object is.
struct TReportContext {
  // A reference into the panel, so a context must not outlive the panel it was made from.
  const TPanelStatus& Status;
  bool Guard;
  bool Fire() const { return !Guard; }
};

// An empty name is allowed and gives a line such as ": !Пожар". A name must not itself contain ":
// ", because SplitReportLine cuts at the first one.
void Add(TLines& lines, const std::string& name, const std::string& value) { lines.push_back(name + ": " + value); }

std::string ClockText(TDateTime clock) {
  // Zero means the clock has not been set. Neither text carries a marker, so the line gets no
  // colour.
  if (clock == 0) return "Не установлено";
  const TDateTimeParts p = DecodeDateTime(clock);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                p.Second);
  return text;
}

// Version 1.13 and later of the 1.x line, 2.10 and later of the 2.x line, and every
// version from 3 on report the charger.
bool ReportsCharger(const TPanelStatus& s) {
  // Minor versions are compared as numbers, not as decimals: 2.9 does not report the charger, 2.10
  // does, and major version 0 does not either.
  return (s.FirmwareMajor == 1 && s.FirmwareMinor >= 13) || (s.FirmwareMajor == 2 && s.FirmwareMinor >= 10) ||
         s.FirmwareMajor >= 3;
}

std::string ChargerText(const TPanelStatus& s) {
  // A fault takes precedence over charging, so a faulty charger is not shown as charging.
  if (!s.ChargerOk) return "!Неисправно";
  return s.BatteryCharging ? "+АКБ заряжается" : "+Норма";
}

// 0 normal, 1 short, 2 open; any other value gives no state text.
std::string SirenLineText(uint8_t line, bool on) {
  static const char* const states[] = {"+Норма", "!Замыкание", "!Обрыв"};
  std::string text = line < 3 ? states[line] : "";
  if (on) text += " (включено)";
  return text;
}

// 1 short, 2 open; other values add no line.
void AddLineFault(TLines& lines, const std::string& name, uint8_t fault) {
  if (fault == 1) Add(lines, name, "!КЗ");
  if (fault == 2) Add(lines, name, "!Обрыв");
}

void AddHeader(TLines& lines, const TTarvik& panel, const TReportContext& c) {
  char version[32];
  std::snprintf(version, sizeof version, " v.%d.%d", c.Status.FirmwareMajor, c.Status.FirmwareMinor);
  // The product name follows the variant in the status, not the class of the panel object.
  Add(lines, "Версия", std::string(c.Guard ? "Тарвик" : "Тарвик-Ф") + version);
  Add(lines, "Дата / время", ClockText(panel.PanelClock));
}

// Missing supplies add a line only when they fail, while the battery and both sirens are listed in
// every report. Reserve power and the charger belong to fire panels.
void AddPower(TLines& lines, const TReportContext& c) {
  const TPanelStatus& s = c.Status;
  if (!s.MainPower) Add(lines, "Основное питание", "!Отсутствует");
  if (c.Fire() && !s.ReservePower) Add(lines, "Резервное питание", "!Отсутствует");
  Add(lines, "АКБ", s.BatteryPresent ? "+Подключена" : "!Отсутствует");
  if (c.Fire() && ReportsCharger(s)) Add(lines, "Зарядное устройство (ЗУ)", ChargerText(s));
  Add(lines, "СЗУ №1", SirenLineText(s.Siren1Line, s.Siren1On));
  Add(lines, "СЗУ №2", SirenLineText(s.Siren2Line, s.Siren2On));
}

// A condition and the text it adds under an empty name. Applies is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct TNamelessRow {
  bool (*Applies)(const TReportContext&);
  const char* Value;
};

// Rows are tested independently and in this order, so several may appear together. Mode bit 0x02
// works the other way round from its neighbours: its line appears when the bit is clear. Flags
// 0x00 therefore give the exclusion line, and 0x06 gives the programming line alone out of the
// five flag rows.
constexpr TNamelessRow NamelessRows[] = {
    {[](const TReportContext& c) { return c.Fire() && c.Status.Fire; }, "!Пожар"},
    {[](const TReportContext& c) { return c.Guard && c.Status.Armed; }, "+На охране"},
    {[](const TReportContext& c) { return c.Guard && c.Status.Alarm; }, "!Тревога"},
    {[](const TReportContext& c) { return c.Status.Attention; }, "*Внимание"},
    {[](const TReportContext& c) { return c.Status.Trouble; }, "*Авария"},
    {[](const TReportContext& c) { return c.Status.ReaderActive; }, "*Считыватель"},
    {[](const TReportContext& c) { return c.Status.ModuleSubstituted; }, "!Подмена модуля"},
    {[](const TReportContext& c) { return (c.Status.ModeFlags & 0x02) == 0; }, "*Исключение шлейфов разрешено"},
    {[](const TReportContext& c) { return (c.Status.ModeFlags & 0x04) != 0; }, "*Режим программирования"},
    {[](const TReportContext& c) { return (c.Status.ModeFlags & 0x08) != 0; }, "*Использовать канал CAN2"},
    {[](const TReportContext& c) { return (c.Status.ModeFlags & 0x10) != 0; }, "*Неисправность в шлейфах"},
    {[](const TReportContext& c) { return (c.Status.ModeFlags & 0x20) != 0; }, "*Реле сброса шлейфов"},
};

// Bit 0 of the mode byte set is a mode this report does not name (its fifth one,
// "*Прерывисто 0.5 Гц", is never selected), so no line is added then.
void AddBuzzer(TLines& lines, uint8_t mode) {
  static const char* const modes[] = {"Нет сигнала", "*Постоянно", "*Прерывисто 1 Гц", "*Прерывисто 4 Гц"};
  if (mode & 0x01) return;
  // The two top bits select the text, so the index stays within 0 to 3: mode 0x80 gives index 2,
  // "*Прерывисто 1 Гц".
  Add(lines, "Зуммер", modes[mode >> 6]);
}

void AddAutomatics(TLines& lines, const TReportContext& c) {
  // The empty first entry lets the fault code serve as the index. The range test below keeps out
  // 0, which means no line, and anything above 3.
  static const char* const faults[] = {"", "!Авария (Задержка)", "!Авария (Работа)", "!Авария (Завершение)"};
  const TPanelStatus& s = c.Status;
  if (s.ExtSirenFault) Add(lines, "СЗУ на внешнем модуле", "!Авария");
  if (c.Fire() && s.AutomaticsFault >= 1 && s.AutomaticsFault <= 3)
    Add(lines, "Пожарная автоматика", faults[s.AutomaticsFault]);
  if (c.Fire() && s.AutomaticsOff) Add(lines, "", "!Есть отключенная пожарная автоматика");
  if (c.Fire() && s.AutomaticsOn) Add(lines, "", "!Есть включенная пожарная автоматика");
  if (c.Guard && s.DeviceLost) Add(lines, "", "!Исчезновение устройства");
  if (c.Fire() && s.PsuBatteryFault) Add(lines, "", "*Неисправность АКБ на ИПС");
}

// Field is a pointer to a bool member of TPanelStatus, so a further fault of that type needs only
// another row in the table.
struct TFaultRow {
  bool TPanelStatus::*Field;
  const char* Name;
  const char* Value;
};

constexpr TFaultRow FaultRows[] = {
    {&TPanelStatus::ClockFault, "Часы реального времени", "*Авария"},
    {&TPanelStatus::Can1Fault, "CAN1", "*Авария"},
    {&TPanelStatus::Can2Fault, "CAN2", "*Авария"},
    {&TPanelStatus::TamperMain, "Тампер на основном приборе", "!Открыт"},
    {&TPanelStatus::TamperModule, "Тампер на внешнем модуле", "!Открыт"},
    {&TPanelStatus::Supply1Fault, "[+12В - 1] внешнего модуля", "!Авария"},
    {&TPanelStatus::Supply2Fault, "[+12В - 2] внешнего модуля", "!Авария"},
};

void AddFaults(TLines& lines, const TReportContext& c) {
  AddLineFault(lines, "Неисправность УД", c.Status.IndicatorFault);
  for (const TFaultRow& row : FaultRows)
    if (c.Status.*row.Field) Add(lines, row.Name, row.Value);
  // Only the acknowledgement buttons of guard panels follow; a line meant for both variants has to
  // be added before this return.
  if (!c.Guard) return;
  AddLineFault(lines, "Неисправность кнопки подтверждения 1", c.Status.AckButton1Fault);
  AddLineFault(lines, "Неисправность кнопки подтверждения 2", c.Status.AckButton2Fault);
}

}  // namespace

// Does nothing when either pointer is null, leaving the list as it was. Otherwise the list is
// cleared first, so a vector can be reused between refreshes.
void BuildSystemReport(const TTarvik* panel, std::vector<std::string>* lines) {
  if (!panel || !lines) return;
  lines->clear();
  // The variant is taken from the status here once, and every helper that depends on it reads it
  // from this context.
  const TReportContext context{panel->Status, panel->Status.GuardVersion};
  AddHeader(*lines, *panel, context);
  AddPower(*lines, context);
  for (const TNamelessRow& row : NamelessRows)
    if (row.Applies(context)) Add(*lines, "", row.Value);
  AddBuzzer(*lines, panel->Status.ModeFlags);
  AddAutomatics(*lines, context);
  AddFaults(*lines, context);
}

// "CAN1: *Авария" gives the name "CAN1", the value "Авария", a yellow indicator and the caption
// "CAN1: Авария". From ": !Пожар" come an empty name, a red indicator and the caption "Пожар". A
// line without a separator gives a default result and its text is not kept.
TReportLine SplitReportLine(const std::string& line) {
  TReportLine out;
  const size_t separator = line.find(": ");
  if (separator == std::string::npos) return out;
  out.Name = line.substr(0, separator);
  out.Value = line.substr(separator + 2);
  if (!out.Value.empty()) {
    switch (out.Value[0]) {
      case '!': out.Indicator = inRed; break;
      case '*': out.Indicator = inYellow; break;
      case '+': out.Indicator = inGreen; break;
      default: break;
    }
    // The marker is cut only when it was recognised, so an unmarked value such as a date keeps its
    // first character.
    if (out.Indicator != inOff) out.Value.erase(0, 1);
  }
  if (!out.Name.empty() && !out.Value.empty())
    out.Caption = out.Name + ": " + out.Value;
  else
    out.Caption = out.Name.empty() ? out.Value : out.Name;
  return out;
}

TTroubleRow TroubleRow(const TModuleCollection& modules, const TTarvikTrouble& trouble) {
  TTroubleRow row;
  row.Module = modules.TypeName(trouble.ModuleType);
  // Type 0 is shown without an address number.
  if (trouble.ModuleType != 0) row.Module += " №" + std::to_string(trouble.ModuleAddress);
  char code[8], number[8];
  // Both numbers are upper-case hexadecimal, padded with zeros: code 10 becomes "0A" and number
  // 300 becomes "012C". The buffers hold up to seven digits.
  std::snprintf(code, sizeof code, "%02X", unsigned(trouble.Code));
  std::snprintf(number, sizeof number, "%04X", unsigned(trouble.Number));
  row.Code = code;
  row.Number = number;
  row.Text = trouble.Text;
  return row;
}
