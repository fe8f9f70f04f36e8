/*
 * Builds firmware images in memory: a 282-byte header, then the records in order, with generated
 * bytes after the record of a data page. Page contents depend only on seed, page and length, so a
 * caller can generate a page again and compare it with what a module stored.
 */
#include "sim/simfirmware.h"

#include <algorithm>

namespace {

constexpr size_t HeaderSize = 282;
constexpr size_t VersionOffset = 272;
constexpr size_t HwCodeOffset = 276;
constexpr uint32_t PageSize = 2048;

void PutLe32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

TSimFirmware SimFirmwarePages(int type, int first, int last, uint64_t seed) {
  TSimFirmware firmware;
  firmware.HwCode = SimFirmwareCode(type);
  firmware.Seed = seed;
  for (int page = first; page <= last; ++page) firmware.Records.push_back({0, uint32_t(page), PageSize});
  return firmware;
}

std::vector<uint8_t> SimFirmwarePage(const TSimFirmware& firmware, uint32_t page, uint32_t length) {
  std::vector<uint8_t> bytes(length);
  // The + 1 keeps seed 0 with page 0 from starting at state zero, from which the shifts below
  // would yield only zeros.
  uint64_t state = firmware.Seed * 0x9E3779B97F4A7C15ull + page + 1;
  for (uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = uint8_t(state);
  }
  return bytes;
}

std::vector<uint8_t> BuildSimFirmware(const TSimFirmware& firmware) {
  std::vector<uint8_t> bytes(HeaderSize, 0);
  std::copy_n(firmware.Version, 4, bytes.begin() + VersionOffset);
  bytes[HwCodeOffset] = uint8_t(firmware.HwCode);
  bytes[HwCodeOffset + 1] = uint8_t(firmware.HwCode >> 8);
  for (const TSimFirmwareRecord& record : firmware.Records) {
    bytes.push_back(record.Kind);
    PutLe32(bytes, record.Page);
    PutLe32(bytes, record.LengthOrLast);
    bytes.push_back(0);
    bytes.push_back(0);
    // A page range ends after its 11 bytes; a data page of 2048 bytes takes 2059 in all.
    if (record.Kind != 0) continue;
    const std::vector<uint8_t> page = SimFirmwarePage(firmware, record.Page, record.LengthOrLast);
    bytes.insert(bytes.end(), page.begin(), page.end());
  }
  return bytes;
}
