/*
 * Tests the parser that turns text lines into key codes, first alone and then as part of TKeyro on
 * a virtual FTDI device. In the fixture, status reports are posted to a queue and run on the test
 * thread, while data notices are gathered under a lock. Tests use Main.RunUntil where a posted
 * task has to run first, such as for opening or an error, and WaitUntil where the other thread's
 * work is enough, such as for bytes arriving. The scripted reader is shared with that thread, so
 * it is reached through OnReader once the port is open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/ftdivirtual.h"
#include "adapters/keyro.h"
#include "adapters/mainqueue.h"
#include "support/ticks.h"

using ::testing::ElementsAre;

namespace {

// A serial device that sends what the test gives it and keeps what the host writes.
class TScriptedReader : public TByteDeviceModel {
public:
  std::string ToHost;
  std::string FromHost;
  uint32_t Baud = 0;

  void HostWrite(const uint8_t* bytes, size_t count) override {
    FromHost.append(reinterpret_cast<const char*>(bytes), count);
  }
  void Pump() override {}
  size_t HostAvailable() const override { return ToHost.size(); }
  size_t HostRead(uint8_t* bytes, size_t count) override {
    const size_t n = std::min(count, ToHost.size());
    std::copy_n(ToHost.begin(), n, bytes);
    ToHost.erase(0, n);
    return n;
  }
  void HostBaudRate(uint32_t bitsPerSecond) override { Baud = bitsPerSecond; }
};

// Holds the tick at one value for the life of the object. The destructor takes the source away
// again, so that a later test does not inherit the frozen tick.
struct TFixedTick {
  explicit TFixedTick(uint64_t tick) {
    SetTickSource([tick] { return tick; });
  }
  ~TFixedTick() { SetTickSource(nullptr); }
};

// The bytes run from the end of the printed line to its start: "0123456789ABCD" gives 0xCD first
// and 0x01 last.
const TKeyroCode CodeA{0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
const TKeyroCode CodeB{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};

}  // namespace

TEST(KeyroLineParser, TakesWholeKeyLinesOnly) {
  // A key line is exactly 14 hex digits, in either case, ended by LF with or without a CR before
  // it. In the overlong row the 70 letters have no line end, so the next feed still belongs to
  // that line and is dropped with it; only the last feed gives a code.
  struct TRow {
    const char* Name;
    std::vector<std::string> Feeds;
    std::vector<TKeyroCode> Codes;
  } rows[] = {
      {"one line", {"0123456789ABCD\r\n"}, {CodeA}},
      {"split, lower case, LF only", {"01234567", "89abcd", "\n"}, {CodeA}},
      {"two lines at once", {"0123456789ABCD\r\nFF000000000000\r\n"}, {CodeA, CodeB}},
      {"wrong lengths and non-hex", {"0123\r\n0123456789ABCDE\r\n0123456789ABCG\r\n\r\n"}, {}},
      {"CR inside a line", {"0123456\r789ABCD\r\n"}, {}},
      {"overlong line dropped to its end", {std::string(70, 'A'), "0123456789ABCD\r\n", "0123456789ABCD\n"}, {CodeA}},
      {"unfinished line waits", {"0123456789ABCD"}, {}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // One parser serves all feeds of a row, since it has to carry an unfinished line from one feed
    // to the next.
    TKeyroLineParser parser;
    std::vector<TKeyroCode> codes;
    for (const std::string& feed : row.Feeds) {
      const std::vector<TKeyroCode> got = parser.Feed(feed);
      codes.insert(codes.end(), got.begin(), got.end());
    }
    EXPECT_EQ(codes, row.Codes);
  }
}

namespace {

class KeyroTest : public ::testing::Test {
protected:
  KeyroTest() {
    Keyro.Port.MainThread = Main.Poster();
    Keyro.OnReaderStatus = [this](TKeyro&, const std::string& text, int code) {
      Statuses.push_back(text + " " + std::to_string(code));
    };
    // Locked because the notice can come from another thread than the one that reads the list.
    Keyro.NotifyWindow = [this](uint32_t message) {
      std::lock_guard lock(MessageLock);
      Messages.push_back(message);
    };
    Unit = Backend.Plug("KR1", "KEYRO USB", Reader);
    Backend.Plug("FN1", "Fenra CAN", std::make_shared<TScriptedReader>());
  }

  // Goes through WithModel instead of touching Reader directly, because the port's I/O works on
  // the same strings. Reader is the very model that was plugged, so the parameter is not needed.
  template <class F>
  auto OnReader(F&& f) {
    return Unit->WithModel([&](TByteDeviceModel&) { return f(*Reader); });
  }
  // Returns a copy, so the checks can look at it after the lock is released.
  std::vector<uint32_t> MessageList() {
    std::lock_guard lock(MessageLock);
    return Messages;
  }
  // Open only accepts the request; IsOpen turns true later, while the posted tasks are being run.
  void OpenReader() {
    ASSERT_TRUE(Keyro.Open("KEYRO USB:KR1"));
    ASSERT_TRUE(Main.RunUntil([&] { return Keyro.IsOpen(); }));
  }

  TVirtualFtBackend Backend;
  std::shared_ptr<TScriptedReader> Reader = std::make_shared<TScriptedReader>();
  std::shared_ptr<TVirtualFtUnit> Unit;
  TMainQueue Main;
  std::vector<std::string> Statuses;
  std::mutex MessageLock;
  std::vector<uint32_t> Messages;
  // Declared last so that it is destroyed first, while the backend, the queue and the lists its
  // callbacks write to still exist.
  TKeyro Keyro{Backend};
};

}  // namespace

TEST_F(KeyroTest, PortIsSetUpForTheReader) {
  EXPECT_EQ(Keyro.Port.BaudRate(), 115200);
  EXPECT_EQ(Keyro.Port.StopBits(), stb2);
  EXPECT_EQ(Keyro.Port.FlowControl(), sfcNone);
  EXPECT_TRUE(Keyro.Port.HalfDuplex);
  EXPECT_EQ(Keyro.Port.DataBits(), 8);
  EXPECT_EQ(Keyro.Port.Parity(), 'N');
  EXPECT_FALSE(Keyro.IsOpen());
  EXPECT_FALSE(Keyro.IsOpenRequested());
}

TEST_F(KeyroTest, ListsTheFreeDevices) {
  // Entries are "description:serial", the form Open takes. The other adapter is listed too: only
  // devices in use are left out.
  EXPECT_THAT(Keyro.ListReaders(), ElementsAre("KEYRO USB:KR1", "Fenra CAN:FN1"));
  Unit->SetOpenElsewhere(true);
  EXPECT_THAT(Keyro.ListReaders(), ElementsAre("Fenra CAN:FN1"));
}

TEST_F(KeyroTest, OpenReportsTheConnection) {
  Keyro.Port.SetBaudRate(230400);
  ASSERT_TRUE(Keyro.Open("KEYRO USB:KR1"));
  EXPECT_TRUE(Keyro.IsOpenRequested());
  EXPECT_EQ(Keyro.ReaderTarget, "KEYRO USB:KR1");
  ASSERT_TRUE(Main.RunUntil([&] { return Keyro.IsOpen(); }));
  EXPECT_THAT(Statuses, ElementsAre("Кейро подключен 5"));
  // Asked of the device itself, which shows that a rate set before Open is the one applied.
  EXPECT_EQ(OnReader([](TScriptedReader& r) { return r.Baud; }), 230400u);
  EXPECT_EQ(Keyro.Port.StopBits(), stb2);
}

TEST_F(KeyroTest, DataIsAnnouncedReadAndCounted) {
  const TFixedTick tick(777);
  OpenReader();
  OnReader([](TScriptedReader& r) { r.ToHost = "hello"; });
  ASSERT_TRUE(WaitUntil([&] { return Keyro.InputSize() == 5; }));
  ASSERT_TRUE(WaitUntil([&] { return !MessageList().empty(); }));
  EXPECT_EQ(MessageList().front(), KeyroDataMessage);
  // Waiting bytes do not count as read; the time is set by ReadText below.
  EXPECT_EQ(Keyro.LastReadTime, 0u);
  EXPECT_EQ(Keyro.ReadText(3), "hel");
  EXPECT_EQ(Keyro.ReadText(10), "lo");
  EXPECT_EQ(Keyro.ReadText(10), "");
  EXPECT_EQ(Keyro.BytesReadTotal, 5u);
  EXPECT_EQ(Keyro.LastReadTime, 777u);

  EXPECT_TRUE(Keyro.WriteText("ping"));
  EXPECT_EQ(Keyro.BytesWrittenTotal, 4u);
  // The write reaches the device on the other thread, so the text has to be waited for.
  EXPECT_TRUE(WaitUntil([&] { return OnReader([](TScriptedReader& r) { return r.FromHost; }) == "ping"; }));
}

TEST_F(KeyroTest, KeyLinesBecomeCodes) {
  OpenReader();
  OnReader([](TScriptedReader& r) { r.ToHost = "0123456789ABCD\r\nFF00"; });
  // 14 digits, CR, LF and the first four digits of the next line make 20 bytes. The "FF00" is read
  // here but stays in the parser until its line ends.
  ASSERT_TRUE(WaitUntil([&] { return Keyro.InputSize() == 20; }));
  EXPECT_THAT(Keyro.ReadKeyCodes(), ElementsAre(CodeA));
  OnReader([](TScriptedReader& r) { r.ToHost = "0000000000\r\n"; });
  ASSERT_TRUE(WaitUntil([&] { return Keyro.InputSize() == 12; }));
  EXPECT_THAT(Keyro.ReadKeyCodes(), ElementsAre(CodeB));
  // 20 and 12 bytes: line ends and unfinished parts count as well.
  EXPECT_EQ(Keyro.BytesReadTotal, 32u);
}

TEST_F(KeyroTest, UnpluggedReaderCountsAsClosedUntilOpenedAgain) {
  OpenReader();
  Unit->Unplug();
  ASSERT_TRUE(Main.RunUntil([&] { return Statuses.size() == 2; }));
  EXPECT_EQ(Statuses.back(), "Ошибка Кейро: FT_GetStatus: General IO error 3");
  EXPECT_FALSE(Keyro.IsOpen());
  EXPECT_FALSE(Keyro.IsOpenRequested());
  EXPECT_TRUE(Keyro.ErrorFlag());
  // The port forgets its device, but ReaderTarget is kept, and that is what allows the reopening
  // below.
  EXPECT_EQ(Keyro.Port.SerialNumber, "");
  EXPECT_EQ(Keyro.ReaderTarget, "KEYRO USB:KR1");

  Backend.Plug("KR1", "KEYRO USB", Reader);
  ASSERT_TRUE(Keyro.Open(Keyro.ReaderTarget));
  // Cleared by the request itself, before the connection is made.
  EXPECT_FALSE(Keyro.ErrorFlag());
  ASSERT_TRUE(Main.RunUntil([&] { return Keyro.IsOpen(); }));
  EXPECT_EQ(Statuses.back(), "Кейро подключен 5");
}

TEST_F(KeyroTest, MissingReaderFailsWithThePortError) {
  // True even for a device that is not there: the failure arrives later as a status.
  ASSERT_TRUE(Keyro.Open("KEYRO USB:GONE"));
  ASSERT_TRUE(Main.RunUntil([&] { return !Statuses.empty(); }));
  EXPECT_THAT(Statuses, ElementsAre("Ошибка Кейро: FT_OpenEx: Device not found 3"));
  EXPECT_FALSE(Keyro.IsOpen());
  EXPECT_FALSE(Keyro.IsOpenRequested());
}

TEST_F(KeyroTest, CloseReleasesTheDevice) {
  OpenReader();
  EXPECT_TRUE(Unit->IsOpen());
  Keyro.Close();
  EXPECT_FALSE(Keyro.IsOpen());
  EXPECT_FALSE(Keyro.IsOpenRequested());
  // Checked before any posted task is run, so the device must be free by the time Close returns.
  EXPECT_FALSE(Unit->IsOpen());
  EXPECT_FALSE(Keyro.WriteText("x"));
  // Runs whatever Close may have posted, to show that closing adds no status.
  Main.RunPending();
  EXPECT_THAT(Statuses, ElementsAre("Кейро подключен 5"));
}
