#pragma once
// Builds a well-formed firmware file (.enc) from fuzz input: the 282-byte header with
// the version and hardware code, then records whose kinds, pages, lengths and payload
// bytes the input gives, each data record followed by exactly its payload, so that
// the records always fill the file and every mutation reaches what the loader does
// with the records. Keeps the records as built, for checking what the loader makes of
// them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "firmware/fwfile.h"

// Reads the input front to back; past its end every byte is 0.
class TFuzzBytes {
public:
  TFuzzBytes(const uint8_t* data, size_t size) : Data(data), Size(size) {}
  bool Empty() const { return At >= Size; }
  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  uint32_t Le(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint32_t(Byte()) << (8 * i);
    return value;
  }

private:
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};

struct TBuiltRecord {
  uint8_t Kind = 0;
  int32_t Page = 0;
  uint32_t LengthOrLast = 0;
  std::vector<uint8_t> Payload;
};

struct TBuiltFirmware {
  std::vector<uint8_t> Bytes;
  std::vector<TBuiltRecord> Records;
};

namespace fwbuild {

inline void PutLe(std::vector<uint8_t>& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// A page number: mostly the few pages a module has (0..31, the updater's range), now
// and then a negative one, one past the 13-bit offsets or any 32-bit value.
inline int32_t Page(TFuzzBytes& in) {
  const uint8_t choice = in.Byte();
  switch (choice >> 6) {
    case 0:
    case 1: return choice & 0x1F;
    case 2: return int32_t(int8_t(in.Byte()));
    default: return int32_t(in.Le(4));
  }
}

// A payload length: 0, a part of a page, a whole page, or up to two pages.
inline uint32_t Length(TFuzzBytes& in) {
  const uint8_t choice = in.Byte();
  switch (choice >> 6) {
    case 0: return choice & 0x3F;
    case 1: return FwPageSize;
    default: return in.Le(2) % (2 * FwPageSize + 1);
  }
}

}  // namespace fwbuild

// Input: version (4 bytes), hardware code (1 byte: below 0xF0 the code of module type
// byte % 14, else 2 more bytes of any code), then per record a kind byte (0 data,
// 1 range, any other value a record without payload), its page and its length or last
// page; a data payload takes its bytes from the input while there are some and
// continues with a pattern. The file stays within the loader's size limit.
inline TBuiltFirmware BuildFirmware(TFuzzBytes& in, size_t maxRecords = 64) {
  TBuiltFirmware built;
  std::vector<uint8_t>& bytes = built.Bytes;
  bytes.assign(FwHeaderSize, 0);
  const uint32_t version = in.Le(4);
  const uint8_t hw = in.Byte();
  const uint16_t hwCode = hw < 0xF0 ? uint16_t(0x3500 + 16 * (hw % 14)) : uint16_t(in.Le(2));
  std::memcpy(bytes.data() + 272, &version, 4);
  bytes[276] = uint8_t(hwCode);
  bytes[277] = uint8_t(hwCode >> 8);
  while (!in.Empty() && built.Records.size() < maxRecords) {
    TBuiltRecord record;
    const uint8_t kind = in.Byte();
    record.Kind = kind % 3 == 2 ? kind : kind % 3;
    record.Page = fwbuild::Page(in);
    record.LengthOrLast = record.Kind == fwrRange ? uint32_t(fwbuild::Page(in))
                          : record.Kind == fwrData ? fwbuild::Length(in)
                                                    : in.Le(4);
    if (record.Kind == fwrData) {
      if (bytes.size() + FwRecordHeaderSize + record.LengthOrLast > FwFileLimit) break;
      record.Payload.resize(record.LengthOrLast);
      for (uint32_t i = 0; i < record.LengthOrLast; ++i) record.Payload[i] = in.Empty() ? uint8_t(i * 7 + 1) : in.Byte();
    }
    bytes.push_back(record.Kind);
    fwbuild::PutLe(bytes, uint32_t(record.Page), 4);
    fwbuild::PutLe(bytes, record.LengthOrLast, 4);
    fwbuild::PutLe(bytes, 0, 2);
    bytes.insert(bytes.end(), record.Payload.begin(), record.Payload.end());
    built.Records.push_back(std::move(record));
  }
  return built;
}

// What the loader is to find for page p: the walk over the records in file order ends
// at the first data record of that page (found when it holds bytes) or at the first
// range that covers it (not found).
inline const TBuiltRecord* ExpectedPage(const TBuiltFirmware& built, int64_t page) {
  for (const TBuiltRecord& record : built.Records) {
    if (record.Kind == fwrData && record.Page == page) return record.LengthOrLast > 0 ? &record : nullptr;
    if (record.Kind == fwrRange && record.Page <= page && page <= int32_t(record.LengthOrLast)) return nullptr;
  }
  return nullptr;
}
