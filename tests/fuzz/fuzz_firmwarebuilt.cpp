// Well-formed firmware files built from the input (kinds, pages, lengths and payloads
// of the records; fwbuilder.h): the loader takes every file that holds a data byte,
// finds the page range and the records that were written, and hands out each page as
// the walk over the records in file order gives it. A file the updater accepts for its
// module type has every page within the offsets the data frames can address.
#include <algorithm>
#include <cstdlib>

#include "firmware/tarvikfw.h"
#include "fwbuilder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct TExpected {
  bool Valid = false;
  int64_t FirstPage = -1, LastPage = -1, LastDataPage = -1;
};

TExpected Expect(const TBuiltFirmware& built) {
  TExpected expected;
  bool pageSeen = false;
  for (const TBuiltRecord& record : built.Records) {
    if (record.Kind != fwrData && record.Kind != fwrRange) continue;
    const int64_t first = record.Page;
    const int64_t last = record.Kind == fwrRange ? int64_t(int32_t(record.LengthOrLast)) : first;
    expected.FirstPage = pageSeen ? std::min(expected.FirstPage, first) : first;
    expected.LastPage = pageSeen ? std::max(expected.LastPage, last) : last;
    pageSeen = true;
    if (record.Kind == fwrData && record.LengthOrLast > 0) {
      expected.LastDataPage = expected.Valid ? std::max(expected.LastDataPage, first) : first;
      expected.Valid = true;
    }
  }
  return expected;
}

void CheckPage(const TFirmwareFile& file, const TBuiltFirmware& built, int64_t page) {
  std::vector<uint8_t> data;
  const TBuiltRecord* expected = ExpectedPage(built, page);
  Check(file.GetPageData(page, data) == (expected != nullptr));
  if (expected) Check(data == expected->Payload);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzBytes in(data, size);
  const TBuiltFirmware built = BuildFirmware(in);
  TFirmwareFile file;
  const bool loaded = file.LoadFromBytes("fuzz.enc", built.Bytes);
  const TExpected expected = Expect(built);
  Check(loaded == expected.Valid && file.Valid() == expected.Valid);
  file.InfoText();
  VersionText(file.SwVersion);
  DeviceTypeName(file.HwCode);
  if (!loaded) return 0;

  Check(size_t(file.RecordCount) == built.Records.size());
  Check(file.FirstPage == expected.FirstPage && file.LastPage == expected.LastPage);
  Check(file.LastDataPage == expected.LastDataPage);
  const std::vector<TFwRecordInfo> records = file.Records();
  Check(records.size() == built.Records.size());
  for (size_t i = 0; i < records.size(); ++i)
    Check(records[i].Kind == built.Records[i].Kind && int32_t(records[i].Page) == built.Records[i].Page &&
          records[i].LengthOrLast == built.Records[i].LengthOrLast);
  for (const TBuiltRecord& record : built.Records) {
    for (int64_t page : {int64_t(record.Page) - 1, int64_t(record.Page), int64_t(record.Page) + 1})
      CheckPage(file, built, page);
    if (record.Kind == fwrRange) CheckPage(file, built, int32_t(record.LengthOrLast));
  }

  const uint8_t type = ModuleTypeOfHwCode(file.HwCode);
  if (type != FwNoModuleType && FirmwareStartProblem(&file, type).empty())
    Check(file.FirstPage >= 0 && (file.LastPage + 1) * FwPageSize <= FwOffsetLimit);
  return 0;
}
