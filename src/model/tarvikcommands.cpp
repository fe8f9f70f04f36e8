/*
 * Gives CAN frames their readable form for the traffic log: class, identifier and command name.
 * CommandName takes the first Catalogue entry whose masked identifier matches, then lets Suffix
 * append text taken from the data. The data goes through TFrameData first, so null or short input
 * is padded with zeros before a byte is read.
 */
#include "model/tarvikcommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "support/cp1251.h"

namespace {

// What a name is followed by in the log.
enum TNameSuffix { nsNone, nsTroubleText, nsButtonCode, nsKeypadText };

// Command must have no bits outside Mask, or the entry can never match.
struct TCommandInfo {
  uint32_t Command;
  const char* Name;
  TNameSuffix Suffix = nsNone;
  // Bits that select the command; firmware data frames carry type, module and
  // offset in all of the lower 24 bits.
  uint32_t Mask = CanCommandMask;
};

// No identifier matches two entries, so their order does not affect the result. With the
// 0xFF000000 mask, 0x14123456 becomes 0x14000000 and is found as firmware data; the default mask
// would leave 0x14120000 and miss it. Names that take a suffix end in a colon and a blank, because
// the suffix is appended directly.
constexpr TCommandInfo Catalogue[] = {
    {cmdStatus, "(П) Состояние системы"},
    {cmdClockRequest, "(М) Запрос текущего времени панели"},
    {cmdClock, "(П) Текущее время панели"},
    {cmdClockSet, "(М) Текущее время периферии"},
    {cmdModuleProgramMode, "(П) Режим программирования модуля"},
    {cmdFlashErase, "(П) Команда стирания FLASH"},
    {cmdModuleProgramData, "(П) Данные перепрограммирования модуля"},
    {cmdModuleBlockCrc, "(П) CRC8 блока данных модуля"},
    {cmdModuleWireStates, "(М) Состояние шлейфов периферии"},
    {cmdPanelWireConfig, "(П) Конфигурация шлейфов панели"},
    {cmdPanelWireRequest, "(М) Запрос конфигурации и состояния шлейфов панели, управление шлейфами"},
    {cmdModuleWireRequest, "(П) Запрос конфигурации и состояния шлейфов периферии"},
    {cmdZoneWiresRequest, "(М) Запрос распределения шлейфов по зоне и состояние зон"},
    {cmdRelayStates, "(П) Состояние реле"},
    {cmdRelayStatesRequest, "(М) Запрос состояния реле"},
    {cmdOutputStates, "(П) Состояние СЗУ"},
    {cmdOutputStatesRequest, "(М) Запрос состояния СЗУ"},
    {cmdFireNotificationCommand, "(М) Команды пожарного оповещения"},
    {cmdFireNotificationStates, "(П) Состояние пожарного оповещения"},
    {cmdPanelKey, "(П) Ключ панели (Ключ 1)"},
    {cmdKeyWiresMask, "(М) Маска шлейфов ключа"},
    {cmdModuleKey, "(М) Ключ модуля"},
    {cmdModulesRequest, "(П) Запрос модулей"},
    {cmdModuleReply, "(М) Ответ модулей"},
    {cmdAddressRequest, "(М) Запрос адреса модуля по серийному номеру"},
    {cmdAddressAssign, "(П) Назначение модулю адреса и настроек"},
    {cmdUidCheck, "(П) Сверка UID системы"},
    {cmdUidCheckError, "(М) Ошибка сверки UID"},
    {cmdLoaderReply, "(М) Ответ модуля в режиме загрузчика прошивки"},
    {cmdWireStates, "(П) Состояние шлейфов панели"},
    {cmdZoneStates, "(П) Состояние зон"},
    {cmdTrouble, "(П) Неисправность"},
    {cmdTroublesRequest, "(М) Запрос неисправностей"},
    {cmdModuleFirmwareData, "(П) Данные микропрограммы модуля", nsNone, 0xFF000000},
    {cmdModuleWriteResult, "(М) Результат записи программы модуля"},
    {cmdModuleEraseResult, "(М) Результат стирания программы модуля"},
    {cmdZoneWires, "(П) Принадлежность шлейфов к зоне"},
    {cmdTroubleText, "(П) Текст неисправности: ", nsTroubleText},
    {cmdKeypadButton, "(М) Кнопка КП: ", nsButtonCode},
    {cmdKeypadText, "(П) Текст КП: ", nsKeypadText},
    {cmdMemoryData, "(П) Прочитанная информация из памяти конфигурации"},
    {cmdMemoryWrite, "(М) Запись в память конфигурации"},
    {cmdMemoryFill, "(М) Заполнение области конфигурации определенным значением"},
    {cmdMemoryRead, "(М) Запрос на чтение памяти конфигурации"},
    {cmdCrcRequest, "(М) Запрос подсчета CRC16 по области памяти"},
    {cmdCrcReply, "(П) Результат подсчета CRC16 по области памяти"},
    {cmdMemoryBlock, "(П) Блок одинаковых байтов (8 или более) памяти конфигурации"},
    {cmdWriteResult, "(П) Результат выполнения команды записи в память конфигурации"},
    {cmdLcdText, "(П) Управление ЖКИ, текст"},
    {cmdKeypadKeyEvent, "(М) Событие КП, ключ"},
    {cmdKeypadIndicators, "(П) Управление КП, индикаторы"},
    {cmdKeypadPressEvent, "(М) Событие КП, нажата клавиша"},
    {cmdKeypadMode, "(П) Управление КП, режим"},
    {cmdSessionEnd, "(М) Событие КП, завершение программирования"},
};

std::string HexByte(uint8_t value) {
  // Room for two digits and the terminating zero; 0x0A gives "0A".
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// Data bytes from first up to the frame length, as Windows-1251 characters.
std::string DataChars(const TFrameData& frame, int first) {
  // Without this test a short frame would give a negative count, which turns into a huge size_t:
  // length 1 with first 2 is -1.
  if (frame.Length <= first) return {};
  return Cp1251ToUtf8(std::string(reinterpret_cast<const char*>(frame.data()) + first, size_t(frame.Length - first)));
}

std::string Suffix(TNameSuffix suffix, const TFrameData& frame) {
  switch (suffix) {
    // The text starts at byte 2; the two bytes before it are left out of the name.
    case nsTroubleText: return DataChars(frame, 2);
    // An empty frame yields "00", since its missing bytes are zero.
    case nsButtonCode: return HexByte(frame[0]);
    case nsKeypadText: return DataChars(frame, 0);
    case nsNone: break;
  }
  return {};
}

}  // namespace

// Null data forces the length to 0 whatever the caller passed, and a length above 8 is cut, so the
// copy stays inside Bytes.
TFrameData::TFrameData(const uint8_t* data, int length) : Length(data ? std::clamp(length, 0, 8) : 0) {
  if (Length > 0) std::memcpy(Bytes.data(), data, size_t(Length));
}

// For 0x15200000 the top byte 0x15 is binary 10101: the upper two bits are 2, the lower three 5,
// giving "2-5".
std::string CanClassText(uint32_t id) { return std::to_string(CanPriority(id)) + "-" + std::to_string(CanSubClass(id)); }

std::string CanIdText(uint32_t id) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", unsigned(id));
  return text;
}

std::string CommandName(uint32_t id, const uint8_t* data, int length) {
  // Bits 29 to 31 are kept by both masks and are 0 in each Command, so an identifier with one of
  // them set finds no entry.
  const auto* info = std::find_if(std::begin(Catalogue), std::end(Catalogue),
                                  [id](const TCommandInfo& entry) { return (id & entry.Mask) == entry.Command; });
  if (info == std::end(Catalogue)) return {};
  return info->Name + Suffix(info->Suffix, TFrameData(data, length));
}
