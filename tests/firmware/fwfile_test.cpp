// The firmware file: the exact-fill check, pages and ranges, version and device texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "firmware/fwfile.h"
#include "sim/simfirmware.h"

namespace {

// Builds firmware images in memory, loads them into a TFirmwareFile and checks which are accepted
// and what is then reported. A list of records goes through WithRecords into a TSimFirmware,
// through Bytes into a file image and through Loaded into the object under test. A record is a
// kind, a page and a third number, which is the byte length for kind 0 and the last page of the
// range for kind 1. Table rows run under SCOPED_TRACE, so a failure names its row. The last test
// goes through real files instead.
constexpr uint32_t Page = 2048;

std::vector<uint8_t> Bytes(const TSimFirmware& firmware) { return BuildSimFirmware(firmware); }

// The result of LoadFromBytes is dropped on purpose: refused files are returned too, and the tests
// look at their status and texts.
TFirmwareFile Loaded(const std::vector<uint8_t>& bytes) {
  TFirmwareFile file;
  file.LoadFromBytes("test.enc", bytes);
  return file;
}

TSimFirmware WithRecords(std::vector<TSimFirmwareRecord> records) {
  TSimFirmware firmware;
  firmware.Records = std::move(records);
  return firmware;
}

// First and Last are compared for valid rows only; for a refused file the loop checks the reset
// state instead.
struct TShapeCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  bool Valid;
  int64_t First, Last;
};

TEST(FirmwareFile, RecordsMustFillTheFileExactly) {
  std::vector<uint8_t> pastEnd = Bytes(WithRecords({{0, 2, Page}}));
  pastEnd.pop_back();
  std::vector<uint8_t> trailing = Bytes(WithRecords({{0, 2, Page}}));
  trailing.insert(trailing.end(), 10, 0);  // less than a record header left over
  std::vector<uint8_t> absurd = Bytes(WithRecords({{0, 3, Page}}));
  // The length field starts 5 bytes into the first record, after the 282 bytes of header. Added to
  // a file position in 32 bits, 0xFFFFFFFF would wrap to one less than that position and seem to
  // lie inside the file.
  for (int i = 0; i < 4; ++i) absurd[282 + 5 + size_t(i)] = 0xFF;  // a length of 4 GiB - 1
  // In the row with kind 7, neither page 9 nor the huge third number may count: the last page
  // stays 1 and no payload is looked for.
  const TShapeCase cases[] = {
      {"header only", std::vector<uint8_t>(282, 0), false, -1, -1},
      {"shorter than a header", std::vector<uint8_t>(100, 0), false, -1, -1},
      {"payload past the end", pastEnd, false, 2, 2},
      {"bytes after the last record", trailing, false, 2, 2},
      {"one page", Bytes(WithRecords({{0, 2, Page}})), true, 2, 2},
      {"pages 4 and 6, range 5-5", Bytes(WithRecords({{0, 4, Page}, {1, 5, 5}, {0, 6, Page}})), true, 4, 6},
      {"a record of another kind has no payload", Bytes(WithRecords({{0, 1, Page}, {7, 9, 0x7FFFFFFF}})), true, 1, 1},
      {"a short page", Bytes(WithRecords({{0, 0, 100}})), true, 0, 0},
      {"an absurd length", absurd, false, 3, 3},
  };
  for (const TShapeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFirmwareFile file = Loaded(c.Bytes);
    EXPECT_EQ(file.Valid(), c.Valid);
    // A refused file leaves no name behind, while FileSize still tells how many bytes were
    // offered.
    EXPECT_EQ(file.FileName.empty(), !c.Valid);
    EXPECT_EQ(file.FileSize, int64_t(c.Bytes.size()));
    if (c.Valid) {
      EXPECT_EQ(file.FirstPage, c.First);
      EXPECT_EQ(file.LastPage, c.Last);
    } else {
      EXPECT_EQ(file.RecordCount, 0);
      EXPECT_EQ(file.InfoText(), "Файл не выбран");
    }
  }
}

TEST(FirmwareFile, PagesInRangesAndMissingPagesAreNotFound) {
  const TSimFirmware firmware = WithRecords({{0, 4, Page}, {1, 5, 5}, {0, 6, Page}, {0, 8, 0}});
  const TFirmwareFile file = Loaded(Bytes(firmware));
  ASSERT_TRUE(file.Valid());
  EXPECT_EQ(file.RecordCount, 4);
  // The empty page 8 still widens the span, 8 - 4 + 1 = 5, although LastDataPage stops at 6.
  EXPECT_EQ(file.PageCount(), 5);
  EXPECT_EQ(file.LastDataPage, 6) << "page 8 holds no byte";
  std::vector<uint8_t> data;
  // Page 5 lies in a range record, 7 in no record, 8 has a record without bytes, and 9 and 0 are
  // outside the span.
  for (int page : {5, 7, 8, 9, 0}) EXPECT_FALSE(file.GetPageData(page, data)) << page;
  for (uint32_t page : {4u, 6u}) {
    ASSERT_TRUE(file.GetPageData(page, data)) << page;
    EXPECT_EQ(data, SimFirmwarePage(firmware, page, Page));
  }
}

// Such a file would have the modules erased and nothing written back.
TEST(FirmwareFile, PagesWithoutAnyByteAreRefused) {
  const struct {
    const char* Name;
    std::vector<TSimFirmwareRecord> Records;
  } cases[] = {
      {"page 0 of length 0", {{0, 0, 0}}},
      {"a range alone", {{1, 0, 3}}},
      {"empty pages around a range", {{0, 0, 0}, {1, 1, 2}, {0, 3, 0}}},
      {"a record of another kind", {{7, 0, Page}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TFirmwareFile file = Loaded(Bytes(WithRecords(c.Records)));
    EXPECT_FALSE(file.Valid());
    // Invalid means the bytes were there but refused; a file that cannot be read gives Unreadable.
    EXPECT_EQ(file.LoadStatus, TFwLoadStatus::Invalid);
    EXPECT_EQ(file.ErrorText, "test.enc: файл прошивки без данных (ни одна страница не содержит байтов)");
    EXPECT_EQ(file.InfoText(), "Файл не выбран");
  }
}

TEST(FirmwareFile, PageNumbersAreSigned) {
  const TSimFirmware firmware = WithRecords({{0, 2, Page}, {0, uint32_t(-1), Page}, {1, uint32_t(-3), uint32_t(-2)}});
  const TFirmwareFile file = Loaded(Bytes(firmware));
  ASSERT_TRUE(file.Valid());
  EXPECT_EQ(file.FirstPage, -3);
  EXPECT_EQ(file.LastPage, 2);
  // From -3 to 2 there are 2 - (-3) + 1 = 6 pages, page 0 included.
  EXPECT_EQ(file.PageCount(), 6);
  // Widening to int64_t exposes the sign: an unsigned 32-bit field would give 4294967293 here.
  EXPECT_EQ(int64_t(file.Records()[2].Page), -3);
  std::vector<uint8_t> data;
  EXPECT_TRUE(file.GetPageData(-1, data));
  EXPECT_FALSE(file.GetPageData(-2, data)) << "in the range";
}

TEST(FirmwareFile, VersionIsNormalisedAndShown) {
  // Stored bytes are read lowest first. The first row reads 0x01020361 and is shifted down by 8
  // bits to 0x00010203; the second has a zero top byte and stays as it is. The text is then byte
  // 2, a point, byte 1 in decimal and byte 0 as a letter.
  struct {
    uint8_t Stored[4];
    uint32_t Version;
    const char* Text;
  } cases[] = {
      {{0x61, 0x03, 0x02, 0x01}, 0x00010203, "1.2"},   // shifted; letter code 3 is a control character
      {{0x61, 0x02, 0x01, 0x00}, 0x00010261, "1.2a"},  // not shifted
      {{0x20, 0x0C, 0x03, 0x00}, 0x00030C20, "3.12"},  // a blank letter is left out
      {{0x00, 0x00, 0xFF, 0x00}, 0x00FF0000, "нет прошивки"},
      {{0xC0, 0x05, 0x02, 0x00}, 0x000205C0, "2.5А"},  // a letter of the code page
  };
  for (const auto& c : cases) {
    TSimFirmware firmware = WithRecords({{0, 0, Page}});
    std::copy_n(c.Stored, 4, firmware.Version);
    const TFirmwareFile file = Loaded(Bytes(firmware));
    EXPECT_EQ(file.SwVersion, c.Version) << c.Text;
    EXPECT_EQ(VersionText(file.SwVersion), c.Text);
  }
}

TEST(FirmwareFile, HardwareCodesGiveModuleTypesAndNames) {
  // The accepted rows fit (code - 0x3500) / 16, so 0x35C0 gives 12. A remainder, as in 0x3541, or
  // a result of 0 or 13 gives 255, no module type.
  const std::pair<uint16_t, uint8_t> types[] = {{0x3540, 4},   {0x3541, 255}, {0x35D0, 255}, {0x3510, 1},
                                                {0x35C0, 12},  {0x3500, 255}, {0x34F0, 255}, {0xFFFF, 255}};
  for (const auto& [code, type] : types) EXPECT_EQ(ModuleTypeOfHwCode(code), type) << std::hex << code;
  EXPECT_EQ(DeviceTypeName(0x3520), "Клавиатура светодиодная QT-2");
  EXPECT_EQ(DeviceTypeName(0x1234), "QN $1234");
  EXPECT_EQ(DeviceTypeName(0x00AB), "QN $00AB");
}

TEST(FirmwareFile, InfoTextHasFourLines) {
  TSimFirmware firmware = WithRecords({{0, 3, Page}, {0, 4, Page}, {1, 5, 6}});
  firmware.HwCode = 0x3520;
  const uint8_t version[4] = {0x61, 0x02, 0x01, 0x00};
  std::copy_n(version, 4, firmware.Version);
  // Four pages are the span 3 to 6; the two in the range record count although they hold no bytes.
  EXPECT_EQ(Loaded(Bytes(firmware)).InfoText(),
            "Версия файла: 1.2a\r\nКлавиатура светодиодная QT-2\r\nHW=$3520  SW=$00010261\r\nстраниц=4");
  EXPECT_EQ(TFirmwareFile().InfoText(), "Файл не выбран");
}

TEST(FirmwareFile, FilesAreReadOnceAndBounded) {
  char folder[] = "/tmp/fwfileXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string good = std::string(folder) + "/good.enc", big = std::string(folder) + "/big.enc";
  const std::vector<uint8_t> bytes = Bytes(WithRecords({{0, 0, Page}}));
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  {
    std::ofstream out(big, std::ios::binary);
    // One byte written at offset FwFileLimit makes the file FwFileLimit + 1 bytes long, the
    // smallest size over the limit.
    out.seekp(std::streamoff(FwFileLimit));
    out.put(0);
  }
  // One object serves all three loads, so a failed load has to drop what the good one left in it.
  TFirmwareFile file;
  EXPECT_TRUE(file.LoadFromFile(good));
  EXPECT_EQ(file.FileName, good);
  EXPECT_EQ(file.LoadStatus, TFwLoadStatus::Valid);

  EXPECT_FALSE(file.LoadFromFile(big));
  EXPECT_EQ(file.LoadStatus, TFwLoadStatus::Unreadable);
  EXPECT_NE(file.ErrorText.find("1 МиБ"), std::string::npos) << file.ErrorText;
  EXPECT_TRUE(file.FileBytes.empty());

  EXPECT_FALSE(file.LoadFromFile(std::string(folder) + "/missing.enc"));
  EXPECT_EQ(file.LoadStatus, TFwLoadStatus::Unreadable);
  EXPECT_NE(file.ErrorText.find("missing.enc"), std::string::npos) << file.ErrorText;
  EXPECT_FALSE(file.Valid());
  for (const std::string& path : {good, big}) std::remove(path.c_str());
  rmdir(folder);
}

}  // namespace
