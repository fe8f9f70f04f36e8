#pragma once
// Firmware files made up for the simulated modules: a header with a version and the
// hardware code of a module type, then data pages of generated contents and, where
// asked, page ranges without data. Tests, benchmarks and demos use them; the
// contents mean nothing to anyone.
#include <cstdint>
#include <string>
#include <vector>

struct TSimFirmwareRecord {
  uint8_t Kind = 0;          // 0 data page, 1 page range
  uint32_t Page = 0;         // the page, or the first of the range
  uint32_t LengthOrLast = 0;  // the payload length, or the last page of the range
};

struct TSimFirmware {
  uint16_t HwCode = 0x3520;
  // As stored at offset 272, least significant byte first.
  uint8_t Version[4] = {0x00, 0x03, 0x01, 0x00};
  std::vector<TSimFirmwareRecord> Records;
  uint64_t Seed = 1;
};

// The hardware code of the firmware for module type t.
constexpr uint16_t SimFirmwareCode(int type) { return uint16_t(0x3500 + 16 * type); }
// Data pages first..last, each a full page, for module type t.
TSimFirmware SimFirmwarePages(int type, int first, int last, uint64_t seed = 1);
std::vector<uint8_t> BuildSimFirmware(const TSimFirmware& firmware);
// The generated contents of a data page of the firmware.
std::vector<uint8_t> SimFirmwarePage(const TSimFirmware& firmware, uint32_t page, uint32_t length);
