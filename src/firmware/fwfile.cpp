#include "firmware/fwfile.h"

#include <algorithm>
#include <cstdio>

#include "support/cp1251.h"
#include "support/filesys.h"

namespace {

constexpr int SwVersionOffset = 272;
constexpr int HwCodeOffset = 276;
constexpr uint16_t FirstModuleCode = 0x3500;
constexpr int CodesPerModuleType = 16;
constexpr int FirstFirmwareType = 1, LastFirmwareType = 12;

uint32_t Le32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// A letter worth showing: not a blank, not a control character of the code page.
bool VisibleLetter(uint8_t code) { return code > 0x20 && code != 0x7F && code != 0x98 && code != 0xA0; }

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

template <typename TVisit>
uint64_t TFirmwareFile::WalkRecords(TVisit visit) const {
  const uint64_t size = FileBytes.size();
  uint64_t offset = FwHeaderSize;
  while (offset <= size && size - offset >= uint64_t(FwRecordHeaderSize)) {
    const uint8_t* header = FileBytes.data() + offset;
    const TRecord record{{header[0], int32_t(Le32(header + 1)), Le32(header + 5)}, size_t(offset + FwRecordHeaderSize)};
    offset += FwRecordHeaderSize + (record.Kind == fwrData ? uint64_t(record.LengthOrLast) : 0);
    if (!visit(record)) break;
  }
  return offset;
}

bool TFirmwareFile::LoadFromFile(const std::string& fileName) {
  std::string bytes, error;
  const TReadStatus status = ReadFileBounded(fileName, FwFileLimit, bytes, error);
  if (status != TReadStatus::Ok) {
    *this = TFirmwareFile();
    LoadStatus = TFwLoadStatus::Unreadable;
    ErrorText = status == TReadStatus::TooLarge
                    ? fileName + ": файл больше 1 МиБ, это не файл прошивки"
                    : error;
    return false;
  }
  return LoadFromBytes(fileName, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool TFirmwareFile::LoadFromBytes(const std::string& fileName, std::vector<uint8_t> bytes) {
  *this = TFirmwareFile();
  FileName = fileName;
  FileSize = int64_t(bytes.size());
  FileBytes = std::move(bytes);
  bool dataSeen = false;
  if (FileBytes.size() >= size_t(FwHeaderSize)) {
    std::copy_n(FileBytes.begin(), FwHeaderSize, Header.begin());
    dataSeen = ScanRecords();
  }
  const bool filled = RecordCount > 0;
  if (!dataSeen) RecordCount = 0;
  SwVersion = Le32(Header.data() + SwVersionOffset);
  if (Header[SwVersionOffset + 3] != 0) SwVersion >>= 8;
  HwCode = uint16_t(Header[HwCodeOffset] | Header[HwCodeOffset + 1] << 8);
  if (Valid()) {
    LoadStatus = TFwLoadStatus::Valid;
    return true;
  }
  LoadStatus = TFwLoadStatus::Invalid;
  ErrorText = fileName + (filled ? ": файл прошивки без данных (ни одна страница не содержит байтов)"
                                 : ": не файл прошивки (записи не заполняют файл)");
  FileName.clear();
  return false;
}

bool TFirmwareFile::ScanRecords() {
  // -1 is a page number that a record can hold, so the first page seen is flagged apart.
  bool pageSeen = false, dataSeen = false;
  const uint64_t end = WalkRecords([&](const TRecord& record) {
    const int64_t first = record.Page;
    const int64_t last = record.Kind == fwrRange ? int64_t(record.RangeLast()) : first;
    if (record.Kind == fwrData || record.Kind == fwrRange) {
      FirstPage = pageSeen ? std::min(FirstPage, first) : first;
      LastPage = pageSeen ? std::max(LastPage, last) : last;
      pageSeen = true;
    }
    if (record.Kind == fwrData && record.LengthOrLast > 0) {
      LastDataPage = dataSeen ? std::max(LastDataPage, first) : first;
      dataSeen = true;
    }
    ++RecordCount;
    return true;
  });
  if (end != FileBytes.size()) RecordCount = 0;
  return dataSeen;
}

bool TFirmwareFile::GetPageData(int64_t page, std::vector<uint8_t>& data) const {
  bool found = false;
  WalkRecords([&](const TRecord& record) {
    if (record.Kind == fwrData && record.Page == page) {
      const uint64_t end = uint64_t(record.PayloadOffset) + record.LengthOrLast;
      found = record.LengthOrLast > 0 && end <= FileBytes.size();
      if (found) data.assign(FileBytes.begin() + int64_t(record.PayloadOffset), FileBytes.begin() + int64_t(end));
      return false;
    }
    return !(record.Kind == fwrRange && record.Page <= page && page <= record.RangeLast());
  });
  return found;
}

std::vector<TFwRecordInfo> TFirmwareFile::Records() const {
  std::vector<TFwRecordInfo> records;
  WalkRecords([&](const TRecord& record) {
    records.push_back(record);
    return true;
  });
  return records;
}

std::string TFirmwareFile::InfoText() const {
  if (FileSize == 0 || FileName.empty()) return "Файл не выбран";
  return "Версия файла: " + VersionText(SwVersion) + "\r\n" + DeviceTypeName(HwCode) + "\r\nHW=$" + Hex(HwCode, 4) +
         "  SW=$" + Hex(SwVersion, 8) + "\r\nстраниц=" + std::to_string(PageCount());
}

std::string VersionText(uint32_t version) {
  const int major = int((version >> 16) & 0xFF);
  if (major == FwNoFirmwareMajor) return "нет прошивки";
  std::string text = std::to_string(major) + "." + std::to_string((version >> 8) & 0xFF);
  const uint8_t letter = uint8_t(version);
  if (VisibleLetter(letter)) text += Cp1251ToUtf8(std::string(1, char(letter)));
  return text;
}

// 0x3510 gives type 1 and 0x35C0 type 12. 0x3500 would be type 0 and 0x3515 is not a multiple of
// 16 above the base, so both give 255.
uint8_t ModuleTypeOfHwCode(uint16_t code) {
  if (code < FirstModuleCode || (code - FirstModuleCode) % CodesPerModuleType != 0) return FwNoModuleType;
  const int type = (code - FirstModuleCode) / CodesPerModuleType;
  return type >= FirstFirmwareType && type <= LastFirmwareType ? uint8_t(type) : FwNoModuleType;
}
