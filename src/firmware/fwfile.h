#pragma once
// A module firmware file (".enc"): a 282-byte header with the firmware version and
// the hardware code, then records that give the flash pages, each data page with its
// contents. The contents are sent to the modules unchanged and never interpreted.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int FwHeaderSize = 282;
constexpr int FwRecordHeaderSize = 11;
constexpr int FwPageSize = 2048;
// A firmware file is a few hundred KiB at most; a larger file is refused unread.
constexpr size_t FwFileLimit = 1 << 20;
// Bits 16..23 of a version with this value: the file holds no firmware.
constexpr int FwNoFirmwareMajor = 255;
constexpr uint8_t FwNoModuleType = 255;

enum TFwRecordKind : uint8_t { fwrData = 0, fwrRange = 1 };

enum class TFwLoadStatus { Valid, Invalid, Unreadable };

// One record as the file holds it. Page numbers are signed 32-bit values, as
// FirstPage and LastPage hold them.
struct TFwRecordInfo {
  uint8_t Kind = 0;
  int32_t Page = 0;           // the data page, or the first page of a range
  uint32_t LengthOrLast = 0;  // the payload length, or the last page of a range
  int32_t RangeLast() const { return int32_t(LengthOrLast); }
};

class TFirmwareFile {
public:
  std::string FileName;  // empty while no valid file is loaded
  int64_t FileSize = 0;
  std::array<uint8_t, FwHeaderSize> Header{};
  // Taken from the header; the version normalised so that its major is in bits 16..23.
  uint32_t SwVersion = 0;
  uint16_t HwCode = 0;
  int64_t FirstPage = -1, LastPage = -1;
  // The highest page whose data record holds bytes; -1 when there is none.
  int64_t LastDataPage = -1;
  std::vector<uint8_t> FileBytes;
  int32_t RecordCount = 0;  // 0 = not valid
  TFwLoadStatus LoadStatus = TFwLoadStatus::Invalid;
  // Why the last load failed, for the user: the system's error, a file too large,
  // records that do not fill the file, or pages that hold no byte.
  std::string ErrorText;

  // Reads the file in one bounded read and checks that its records fill it exactly
  // and that a page holds data: a file without any would have the modules erased and
  // nothing written back.
  bool LoadFromFile(const std::string& fileName);
  // The same checks on bytes already in memory.
  bool LoadFromBytes(const std::string& fileName, std::vector<uint8_t> bytes);
  bool Valid() const { return RecordCount > 0; }

  int64_t PageCount() const { return LastPage - FirstPage + 1; }
  // The payload of data page p; false for a page in a range record or in no record.
  bool GetPageData(int64_t page, std::vector<uint8_t>& data) const;
  // The text of the firmware window's file information.
  std::string InfoText() const;
  std::vector<TFwRecordInfo> Records() const;

private:
  struct TRecord : TFwRecordInfo {
    size_t PayloadOffset;
  };
  // Walks the records for the pages they cover, RecordCount 0 when they do not fill
  // the file; true when a data page holds a byte.
  bool ScanRecords();
  // Calls visit for each whole record header from offset 282 on; visit returns false
  // to stop. Returns the offset just past the last record walked.
  template <typename TVisit>
  uint64_t WalkRecords(TVisit visit) const;
};

// "1.2a"; "нет прошивки" when the major is 255. Blanks and control characters of the
// letter are left out.
std::string VersionText(uint32_t version);
// 0x3500 + 16·t is the firmware of module type t (1..12); 255 for any other code.
uint8_t ModuleTypeOfHwCode(uint16_t code);
// The device type of a hardware code; "QN $" and four hex digits for an unknown code.
std::string DeviceTypeName(uint16_t code);
