/*
 * Turns the numeric statuses and driver versions of the device calls into text by table lookup and
 * bit shifts.
 */
#include "adapters/d2xx.h"

#include <iterator>

namespace {

// Texts of the error statuses 1..17, in status order.
const char* const StatusTexts[] = {
    "Invalid handle",
    "Device not found",
    "Device not opened",
    "General IO error",
    "Insufficient resources",
    "Invalid parameter",
    "Invalid baud rate",
    "Device not opened for erase",
    "Device not opened for write",
    "Failed to write",
    "EEPROM read failed",
    "EEPROM write failed",
    "EEPROM erase failed",
    "EEPROM not present",
    "EEPROM not programmed",
    "Invalid arguments",
    "Other error",
};

}  // namespace

std::string FtStatusText(FT_STATUS status) {
  // Status 2 picks index 1, "Device not found". Status 0 has no entry and would wrap round in the
  // subtraction, so it gets the fallback text.
  if (status >= 1 && status <= std::size(StatusTexts)) return StatusTexts[status - 1];
  return "Unknown error";
}

// 0x00020C24 becomes "2.12.36"; the top byte is ignored.
std::string FtDriverVersionText(uint32_t version) {
  return std::to_string((version >> 16) & 0xFF) + "." + std::to_string((version >> 8) & 0xFF) + "." +
         std::to_string(version & 0xFF);
}
