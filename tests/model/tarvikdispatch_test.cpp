#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "support/ticks.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Records a frame before returning Accept, so a refused frame is still seen by the test.
class TRecordingSink : public TFrameSink {
public:
  bool Accept = true;
  std::vector<TCanFrame> Frames;

  bool SendFrame(const TCanFrame& frame) override {
    Frames.push_back(frame);
    return Accept;
  }
};

// Cuts the data at Len, so comparing payloads also checks the length of the frame.
TBytes Payload(const TCanFrame& frame) { return TBytes(frame.Data.begin(), frame.Data.begin() + frame.Len); }

// A state event recorded as its index and text.
using TStateLog = std::vector<std::pair<int, std::string>>;

// A guard and a fire panel on one recording sink, with time under the test's hand.
class PanelProtocol : public testing::Test {
protected:
  // Both panels share the sink, so a test that uses both has to clear it to tell their frames
  // apart. The tick source captures this fixture, which is why TearDown has to replace it before
  // the fixture is destroyed.
  void SetUp() override {
    SetTickSource([this] { return Ticks; });
    Guard.Adapter = &Sink;
    Fire.Adapter = &Sink;
  }
  void TearDown() override { SetTickSource({}); }

  static void Feed(TTarvik& panel, uint32_t id, TBytes data) {
    panel.DispatchFrame(id, data.data(), int(data.size()));
  }
  const TCanFrame& LastSent() const { return Sink.Frames.back(); }
  // Listens to an event, counting its calls.
  const int& CountCalls(TTarvik::TPanelEvent& event) {
    int& count = Counts.emplace_back(0);
    Listeners.push_back(event.Subscribe([&count](TTarvik&) { ++count; }));
    return count;
  }
  void Record(TTarvik::TStateEvent& event, TStateLog& log) {
    Listeners.push_back(
        event.Subscribe([&log](TTarvik&, int index, const std::string& text) { log.emplace_back(index, text); }));
  }

  std::deque<int> Counts;  // references stay valid as it grows
  std::vector<TSubscription> Listeners;
  // Starts well above zero because a Deadline of 0 means that nothing is awaited.
  uint64_t Ticks = 100000;
  TRecordingSink Sink;
  TTarvikGuard Guard;
  TTarvikFire Fire;
};

}  // namespace

// --- Sending ---------------------------------------------------------------------

TEST_F(PanelProtocol, SendReturnsTheAdapterResultAndReportsTheFrame) {
  std::vector<TCanFrame> reported;
  const TSubscription listener =
      Guard.OnFrameSent.Subscribe([&](TTarvik&, const TCanFrame& frame) { reported.push_back(frame); });
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(Guard.SendFrame(0x18710100, data, 3));
  Sink.Accept = false;
  EXPECT_FALSE(Guard.SendFrame(0x18710100, data, 3));
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].Id, 0x18710100u);
  EXPECT_EQ(Payload(reported[0]), (TBytes{1, 2, 3}));
  EXPECT_EQ(reported[0].Data[3], 0);  // nothing beyond the length is copied

  Guard.Adapter = nullptr;
  EXPECT_FALSE(Guard.SendFrame(0x18710100, data, 3));
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_EQ(Sink.Frames.size(), 2u);
}

// Multi-byte values travel low byte first: the UID request {2, 26, 0} asks for 2 bytes at address
// 26. The clock goes out as month, year since 2000, day, hour, minute and second, so 2024-03-05
// 14:07:09 starts with 03 18 05.
TEST_F(PanelProtocol, OneFrameOperations) {
  struct TCase {
    const char* Name;
    std::function<bool(TTarvik&)> Send;
    uint32_t Id;
    TBytes Data;
  };
  TDateTime clock = 0;
  ASSERT_TRUE(TryEncodeDateTime({2024, 3, 5, 14, 7, 9, 0}, clock));
  const TCase cases[] = {
      {"system uid", [](TTarvik& p) { return p.RequestSystemUid(); }, 0x18730000, {2, 26, 0}},
      {"clock", [](TTarvik& p) { return p.RequestClock(); }, 0x00010000, {}},
      {"set clock", [clock](TTarvik& p) { return p.SetClock(clock); }, 0x00030000, {0x03, 0x18, 0x05, 0x0E, 0x07, 0x09}},
      {"relays", [](TTarvik& p) { return p.RequestRelayStates(); }, 0x08210000, {0}},
      {"zones", [](TTarvik& p) { return p.RequestZoneStates(); }, 0x08330000, {1, 0}},
      {"outputs", [](TTarvik& p) { return p.RequestOutputStates(192); }, 0x08230000, {192}},
      {"keypad", [](TTarvik& p) { return p.PressKeypadKey(3); }, 0x186C0000, {3}},
      {"restart", [](TTarvik& p) { return p.EndSession(true); }, 0x18950000, {1}},
      {"leave", [](TTarvik& p) { return p.EndSession(false); }, 0x18950000, {0}},
      {"troubles", [](TTarvik& p) { return p.RequestTroubles(); }, 0x10610000, {0, 0, 0, 0}},
      {"modules", [](TTarvik& p) { return p.PollModules(); }, 0x08500000, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each operation must send exactly one frame, which can be counted only from an empty sink.
    Sink.Frames.clear();
    EXPECT_TRUE(c.Send(Guard));
    ASSERT_EQ(Sink.Frames.size(), 1u);
    EXPECT_EQ(LastSent().Id, c.Id);
    EXPECT_EQ(Payload(LastSent()), c.Data);
  }
}

// The reply clears the deadline because a clock request was open. Once that is answered, a further
// clock frame is unsolicited and must not end the wait of some other exchange.
TEST_F(PanelProtocol, ClockRequestArmsTheDeadlineThatItsReplyMeets) {
  Guard.RequestClock();
  EXPECT_EQ(Guard.Deadline, Ticks + 2000);
  Feed(Guard, 0x00020000, {0x05, 24, 17, 12, 30, 0});
  EXPECT_EQ(Guard.Deadline, 0u);
  // A clock that nobody asked for leaves another exchange's deadline alone.
  Guard.Deadline = Ticks + 5000;
  Feed(Guard, 0x00020000, {0x05, 24, 17, 12, 30, 1});
  EXPECT_EQ(Guard.Deadline, Ticks + 5000);
}

TEST_F(PanelProtocol, FireKeyCheckEndsWhenTheStatusShowedProgrammingModeFirst) {
  const int& keys = CountCalls(Fire.OnKey);
  Fire.ApplyKey("0102030405060A", true, TKeyMode::Present);
  TBytes report = Payload(LastSent());
  report[7] = 3;
  Feed(Fire, 0x00000000, {0x0F, 0, 0x04, 0x03, 0x0C, 0, 0, 0});  // programming bit, fire variant
  ASSERT_TRUE(Fire.MasterAccess);
  EXPECT_TRUE(Fire.KeyChecking);
  // The report of another key leaves the check and its deadline armed.
  Feed(Fire, 0x08400000, {1, 1, 1, 1, 1, 1, 1, 3});
  EXPECT_EQ(keys, 0);
  EXPECT_TRUE(Fire.KeyChecking);
  EXPECT_EQ(Fire.Deadline, Ticks + 2000);
  Feed(Fire, 0x08400000, report);
  EXPECT_EQ(keys, 1);
  EXPECT_FALSE(Fire.KeyChecking);
  EXPECT_EQ(Fire.Deadline, 0u);
  EXPECT_EQ(Fire.LastKeyLevel, 7);
}

// A status the panel sent while it was still in programming mode, before it took the
// end of the session, must not grant access again: the next write would go out
// without a key and be refused.
TEST_F(PanelProtocol, StatusSentBeforeTheSessionEndedGrantsNoAccess) {
  const TBytes programming = {0x0F, 0, 0x04, 0x03, 0x0C, 0, 0, 0};
  const TBytes normal = {0x0F, 0, 0x00, 0x03, 0x0C, 0, 0, 0};
  Feed(Fire, 0x00000000, programming);
  ASSERT_TRUE(Fire.MasterAccess);
  Fire.MasterAccess = false;
  Fire.EndSession(false);
  Feed(Fire, 0x00000000, programming);
  EXPECT_FALSE(Fire.MasterAccess);
  // Once the panel has shown it left, its status counts again.
  Feed(Fire, 0x00000000, normal);
  Feed(Fire, 0x00000000, programming);
  EXPECT_TRUE(Fire.MasterAccess);
  // So it does after a key is presented.
  Fire.EndSession(false);
  Fire.ApplyKey("0102030405060A", true, TKeyMode::Present);
  Feed(Fire, 0x00000000, programming);
  EXPECT_TRUE(Fire.MasterAccess);
}

// The count is one byte, so 256 becomes 0. Address 20480 is 0x5000, sent as 00 50.
TEST_F(PanelProtocol, ReadRequestOf256BytesSendsCountZero) {
  Guard.ReadQueue = {"20480*256"};
  Guard.ReadStep();
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(LastSent().Id, 0x18730000u);
  EXPECT_EQ(Payload(LastSent()), (TBytes{0x00, 0x00, 0x50}));
}

// --- Keys ------------------------------------------------------------------------

TEST_F(PanelProtocol, GuardKeyIsScrambledWithTheSystemUid) {
  Guard.SystemUid = 0x1234;  // scramble base 0x26
  EXPECT_TRUE(Guard.ApplyKey("0593", true, TKeyMode::Present));
  EXPECT_EQ(Guard.PendingKey, "05930000000000");
  EXPECT_EQ(Guard.Deadline, Ticks + 2000);
  EXPECT_EQ(LastSent().Id, 0x08430000u);
  EXPECT_EQ(Payload(LastSent()), (TBytes{0x26, 0x27, 0x28, 0x29, 0x2A, 0x93 ^ 0x2B, 0x05 ^ 0x2C, 2}));
}

TEST_F(PanelProtocol, FireKeyTravelsUnscrambled) {
  Fire.SystemUid = 0x1234;
  Fire.ApplyKey("0102030405060A", false, TKeyMode::AutostartOff);
  EXPECT_EQ(Fire.PendingKey, "");
  EXPECT_EQ(Fire.Deadline, 0u);  // only a key presentation waits for the answer
  EXPECT_EQ(Payload(LastSent()), (TBytes{0x0A, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 9}));
}

TEST_F(PanelProtocol, PresentedKeyIsReleasedAndReportedWhenThePanelAnswersIt) {
  Guard.SystemUid = 0x1234;
  const int& keys = CountCalls(Guard.OnKey);
  Guard.ApplyKey("0593", true, TKeyMode::Present);
  TBytes report = Payload(LastSent());
  report[7] = 3;
  Sink.Frames.clear();

  Feed(Guard, 0x08400000, report);
  EXPECT_EQ(Guard.LastKeyCode, "05930000000000");
  EXPECT_EQ(Guard.LastKeyLevel, 3);
  EXPECT_EQ(Guard.PendingKey, "");
  EXPECT_FALSE(Guard.KeyChecking);
  EXPECT_EQ(Guard.Deadline, 0u);
  EXPECT_EQ(keys, 1);  // the key check that waits for the answer ends
  ASSERT_EQ(Sink.Frames.size(), 1u);
  TBytes release = report;
  release[7] = 0;
  EXPECT_EQ(LastSent().Id, 0x08430000u);
  EXPECT_EQ(Payload(LastSent()), release);

  Feed(Guard, 0x08400000, report);  // nothing pending any more
  EXPECT_EQ(keys, 2);
  EXPECT_EQ(Sink.Frames.size(), 1u);
}

TEST_F(PanelProtocol, GuardKeyReportDependsOnTheCurrentUid) {
  Guard.SystemUid = 0x1234;
  Guard.ApplyKey("0593", false, TKeyMode::Present);
  const TBytes report = Payload(LastSent());
  Guard.SystemUid = 0x1334;
  Feed(Guard, 0x08400000, report);
  EXPECT_NE(Guard.LastKeyCode, "05930000000000");
  Guard.SystemUid = 0x1234;
  Feed(Guard, 0x08400000, report);
  EXPECT_EQ(Guard.LastKeyCode, "05930000000000");
}

// Levels up to 7 are stored and reported, and 7 also grants master access. A higher value stores 0
// instead of the earlier 5 and raises no event.
TEST_F(PanelProtocol, GuardKeyLevels) {
  struct TCase {
    uint8_t Level;
    uint8_t StoredLevel;
    int Events;
    bool Master;
  };
  const TCase cases[] = {{0, 0, 1, false}, {6, 6, 1, false}, {7, 7, 1, true}, {9, 0, 0, false}, {255, 0, 0, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Level));
    // A fresh panel for each case, since master access gained in one would carry over to the next.
    TTarvikGuard panel;
    const int& keys = CountCalls(panel.OnKey);
    panel.LastKeyLevel = 5;
    panel.Deadline = 1;
    Feed(panel, 0x08400000, {0, 0, 0, 0, 0, 0, 0, c.Level});
    EXPECT_EQ(panel.LastKeyLevel, c.StoredLevel);
    EXPECT_EQ(keys, c.Events);
    EXPECT_EQ(panel.MasterAccess, c.Master);
    EXPECT_EQ(panel.Deadline, 1u);  // no key was pending, so no deadline was met
  }
}

// A key report with no key pending must not end the wait of a running read.
TEST_F(PanelProtocol, GuardKeyKeepsTheDeadlineOfATransfer) {
  Guard.Reading = true;
  Guard.Deadline = 5;
  Feed(Guard, 0x08400000, {0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(Guard.Deadline, 5u);
}

TEST_F(PanelProtocol, GuardMasterKeyAnswersThePendingKeyAlsoWhenAccessWasGrantedBefore) {
  const int& keys = CountCalls(Guard.OnKey);
  Guard.SystemUid = 0x0000;
  Guard.ApplyKey("0593", true, TKeyMode::Present);
  TBytes report = Payload(LastSent());
  report[7] = 7;
  Sink.Frames.clear();
  Feed(Guard, 0x08400000, report);
  EXPECT_TRUE(Guard.MasterAccess);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(Sink.Frames.size(), 1u);  // released

  // The status showed programming mode before the report came.
  Guard.ApplyKey("0593", true, TKeyMode::Present);
  Sink.Frames.clear();
  Feed(Guard, 0x08400000, report);
  EXPECT_EQ(keys, 2);
  EXPECT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(Guard.PendingKey, "");
  EXPECT_FALSE(Guard.KeyChecking);
}

// Levels 3 to 7 are all stored as 7 and grant master access; with nothing pending they raise OnKey
// only if access is new. Level 2 stops a running read, while level 9 leaves the stored 4 alone.
TEST_F(PanelProtocol, FireKeyLevels) {
  struct TCase {
    uint8_t Level;
    bool MasterBefore;
    uint8_t StoredLevel;
    int Events;
    bool ReadingAfter;
  };
  const TCase cases[] = {
      {0, false, 0, 1, true}, {2, false, 2, 1, false}, {5, false, 7, 1, true},
      {5, true, 7, 0, true},  {9, false, 4, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Level));
    TTarvikFire panel;
    const int& keys = CountCalls(panel.OnKey);
    panel.Reading = true;
    panel.MasterAccess = c.MasterBefore;
    panel.LastKeyLevel = 4;
    panel.SystemUid = 0x1234;
    Feed(panel, 0x08400000, {0x0A, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, c.Level});
    EXPECT_EQ(panel.LastKeyCode, "0102030405060A");
    EXPECT_EQ(panel.LastKeyLevel, c.StoredLevel);
    EXPECT_EQ(keys, c.Events);
    EXPECT_EQ(panel.Reading, c.ReadingAfter);
    EXPECT_EQ(panel.MasterAccess, c.MasterBefore || (c.Level >= 3 && c.Level <= 7));
  }
}

TEST_F(PanelProtocol, FirePendingKeyIsReleasedAndReported) {
  const int& keys = CountCalls(Fire.OnKey);
  Fire.ApplyKey("0102030405060A", true, TKeyMode::Present);
  TBytes report = Payload(LastSent());
  report[7] = 1;
  Sink.Frames.clear();
  Fire.Reading = true;
  Feed(Fire, 0x08400000, report);
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(Fire.Reading);
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(LastSent().Data[7], 0);
  EXPECT_EQ(Fire.PendingKey, "");
}

// Just 0x11 and 0x22 belong to the frame. Reversed and padded they give 00000000002211, and the
// level reads 0 although the buffer holds 2.
TEST_F(PanelProtocol, ShortKeyReportReadsMissingBytesAsZero) {
  const uint8_t report[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x02};
  Fire.DispatchFrame(0x08400000, report, 2);
  EXPECT_EQ(Fire.LastKeyCode, "00000000002211");
  EXPECT_EQ(Fire.LastKeyLevel, 0);
}

// --- Status and clock ------------------------------------------------------------

TEST_F(PanelProtocol, StatusFieldsAreDecoded) {
  // In the fourth byte 0x4C, bit 0x40 marks the guard version and the remaining 0x0C is firmware
  // major 12. The 0x04 in the third byte is the programming mode that grants master access.
  const int& statuses = CountCalls(Guard.OnStatus);
  Feed(Guard, 0x00000000, {0x15, 0x50, 0x04, 0x4C, 0x03, 0xE9, 0xB6, 0xD8});
  const TPanelStatus& s = Guard.Status;
  EXPECT_EQ(statuses, 1);
  EXPECT_TRUE(s.MainPower && s.BatteryPresent && s.Siren1On);
  EXPECT_FALSE(s.ReservePower || s.ChargerOk || s.Siren2On || s.AutomaticsOff || s.AutomaticsOn);
  EXPECT_TRUE(s.Trouble && s.ModuleSubstituted);
  EXPECT_FALSE(s.Armed || s.Alarm || s.Attention || s.Fire || s.ReaderActive);
  EXPECT_EQ(s.ModeFlags, 0x04);
  EXPECT_TRUE(Guard.MasterAccess);
  EXPECT_TRUE(s.GuardVersion);
  EXPECT_EQ(s.FirmwareMajor, 12);
  EXPECT_EQ(s.FirmwareMinor, 3);
  EXPECT_EQ(s.Siren1Line, 1);  // 0xE9 = 1 11 0 10 01
  EXPECT_EQ(s.Siren2Line, 2);
  EXPECT_FALSE(s.ExtSirenFault);
  EXPECT_EQ(s.AutomaticsFault, 3);
  EXPECT_TRUE(s.DeviceLost && s.PsuBatteryFault);
  EXPECT_EQ(s.IndicatorFault, 2);  // 0xB6 = 10 11 0 1 10
  EXPECT_TRUE(s.TamperMain);
  EXPECT_FALSE(s.TamperModule);
  EXPECT_TRUE(s.BatteryCharging);
  EXPECT_EQ(s.AckButton1Fault, 3);
  EXPECT_EQ(s.AckButton2Fault, 2);
  EXPECT_FALSE(s.ClockFault);  // 0xD8 = 1 1 0 1 1 0 00
  EXPECT_TRUE(s.Can1Fault && s.Can2Fault && s.Supply1Fault && s.Supply2Fault);
  EXPECT_EQ(Guard.ResultText, "");

  // Access and power follow the latest status, so a frame without those bits withdraws them.
  Feed(Guard, 0x00000001, {0, 0, 0, 0x40, 0, 0, 0, 0});  // any identifier below 0x10000
  EXPECT_EQ(statuses, 2);
  EXPECT_FALSE(Guard.MasterAccess);
  EXPECT_FALSE(Guard.Status.MainPower);
}

TEST_F(PanelProtocol, StatusOfTheOtherVariantStopsTheTransfer) {
  Guard.Reading = Guard.Writing = true;
  Feed(Guard, 0x00000000, {0, 0, 0, 0x0C, 0, 0, 0, 0});
  EXPECT_EQ(Guard.Variant, TPanelVariant::Fire);
  EXPECT_FALSE(Guard.Reading || Guard.Writing);
  EXPECT_EQ(Guard.ResultText, "!Подключена пожарная версия прибора Тарвик-Ф!");

  Fire.Writing = true;
  Feed(Fire, 0x0000FFFF, {0, 0, 0, 0x40, 0, 0, 0, 0});
  EXPECT_EQ(Fire.Variant, TPanelVariant::Guard);
  EXPECT_FALSE(Fire.Writing);
  EXPECT_EQ(Fire.ResultText, "!Подключена охранная версия прибора Тарвик!");

  Fire.ResultText.clear();
  Fire.Reading = true;
  Feed(Fire, 0x00000000, {0, 0, 0, 0x40, 0, 0, 0, 0});  // no change of variant
  EXPECT_TRUE(Fire.Reading);
  EXPECT_EQ(Fire.ResultText, "");
}

TEST_F(PanelProtocol, ShortStatusFrameReadsMissingBytesAsZero) {
  const uint8_t frame[8] = {0x01, 0x00, 0x04, 0x4C, 0x03, 0xFF, 0xFF, 0xFF};
  Fire.DispatchFrame(0x00000000, frame, 3);
  EXPECT_EQ(Fire.Variant, TPanelVariant::Fire);
  EXPECT_EQ(Fire.ResultText, "");
  EXPECT_TRUE(Fire.Status.MainPower);
  EXPECT_TRUE(Fire.MasterAccess);
  EXPECT_EQ(Fire.Status.FirmwareMajor, 0);
  EXPECT_FALSE(Fire.Status.Supply2Fault);
}

// The month uses the low four bits, so 0xF3 is 3, and the day the low five, so 0xE5 is 5. Month 13
// and hour 24 are invalid; OnClock still fires for them, with a clock of 0.
TEST_F(PanelProtocol, ClockIsDecodedOrZeroWhenInvalid) {
  const int& clocks = CountCalls(Guard.OnClock);
  Feed(Guard, 0x00020000, {0xF3, 24, 0xE5, 14, 7, 9});  // high bits of month and day ignored
  TDateTime expected = 0;
  ASSERT_TRUE(TryEncodeDateTime({2024, 3, 5, 14, 7, 9, 0}, expected));
  EXPECT_DOUBLE_EQ(Guard.PanelClock, expected);
  Feed(Guard, 0x00020000, {13, 24, 5, 14, 7, 9});
  EXPECT_EQ(Guard.PanelClock, 0);
  // A non-zero value first, otherwise the zero from the previous frame would hide a missing
  // update.
  Guard.PanelClock = 1;
  Feed(Guard, 0x00020000, {3, 24, 5, 24, 0, 0});
  EXPECT_EQ(Guard.PanelClock, 0);
  EXPECT_EQ(clocks, 3);
}

// Clears what the panel reported, including the display and clock, but keeps the position of a
// running module poll.
TEST_F(PanelProtocol, ResetStatusClearsWhatThePanelReported) {
  Feed(Guard, 0x00000000, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  Feed(Guard, 0x186D0000, {'A', 'B'});
  Guard.PanelClock = 45000;
  Guard.ModulePollIndex = 4;
  Guard.ResetStatus();
  EXPECT_FALSE(Guard.Status.MainPower);
  EXPECT_EQ(Guard.Status.ModeFlags, 0);
  EXPECT_EQ(Guard.Status.AckButton2Fault, 0);
  EXPECT_EQ(Guard.DisplayLines(), "\r\n\r\n");
  EXPECT_EQ(Guard.PanelClock, 0);
  EXPECT_EQ(Guard.ModulePollIndex, 4);
}

// --- Synchronisation -------------------------------------------------------------

TEST_F(PanelProtocol, UidCheckFiresOnlyOnAChange) {
  // Bytes 1 and 2 hold the UID, low byte first. The bytes around them differ between the first two
  // frames, and that does not count as a change.
  const int& uids = CountCalls(Guard.OnSystemUid);
  Feed(Guard, 0x08540000, {0, 0x34, 0x12});
  Feed(Guard, 0x08540000, {9, 0x34, 0x12, 9});
  EXPECT_EQ(Guard.SystemUid, 0x1234);
  EXPECT_EQ(uids, 1);
  Feed(Guard, 0x08540000, {0, 0x35, 0x12});
  EXPECT_EQ(Guard.SystemUid, 0x1235);
  EXPECT_EQ(uids, 2);
}

// The parameter 0x1A is the memory address 26 that RequestSystemUid asks for. This reply ends a
// wait, so it fires even when the UID is unchanged; data from address 0x1C is not taken for a UID.
TEST_F(PanelProtocol, UidMemoryReplyFiresEveryTime) {
  const int& uids = CountCalls(Guard.OnSystemUid);
  Guard.Deadline = 7;
  Feed(Guard, 0x1870001A, {0x34, 0x12});
  Feed(Guard, 0x1870001A, {0x34, 0x12});
  EXPECT_EQ(Guard.SystemUid, 0x1234);
  EXPECT_EQ(uids, 2);
  EXPECT_EQ(Guard.Deadline, 0u);
  Feed(Guard, 0x1870001C, {0x99, 0x99});
  EXPECT_EQ(Guard.SystemUid, 0x1234);
  EXPECT_EQ(uids, 2);
}

// --- Element states --------------------------------------------------------------

TEST_F(PanelProtocol, WireStatesByVariant) {
  TStateLog guardLog, fireLog;
  Record(Guard.OnWireState, guardLog);
  Record(Fire.OnWireState, fireLog);
  const TBytes data = {0x21, 0x00, 0x98, 0xFC};
  Feed(Guard, 0x10100001, data);
  Feed(Fire, 0x10100001, data);
  ASSERT_EQ(guardLog.size(), 16u);
  EXPECT_EQ(guardLog[0], (std::pair<int, std::string>{16, "НОРМ"}));
  EXPECT_EQ(guardLog[1], (std::pair<int, std::string>{17, "КЗ"}));
  EXPECT_EQ(guardLog[2].second, "-");
  EXPECT_EQ(guardLog[4].second, "$08");
  EXPECT_EQ(guardLog[5].second, "ДАТЧ");
  EXPECT_EQ(fireLog[5].second, "ДЕЖ");
  EXPECT_EQ(guardLog[6].second, "П.ТР.");
  EXPECT_EQ(guardLog[7].second, "$0F");
  EXPECT_EQ(guardLog[15].first, 31);
  EXPECT_EQ(Guard.Wires.Find(16, false)->State, 1);
  EXPECT_EQ(Fire.Wires.Find(17, false)->State, 2);
  EXPECT_EQ(Fire.Wires.Find(23, false)->State, 15);
}

TEST_F(PanelProtocol, WireStatesBeyondTheLastWireAreDropped) {
  TStateLog log;
  Record(Guard.OnWireState, log);
  Feed(Guard, 0x1010000F, {0x11});
  Feed(Guard, 0x10100010, {0x11});
  EXPECT_EQ(log.size(), 16u);
  EXPECT_EQ(log.back().first, 255);
  EXPECT_EQ(Guard.Wires.Find(256, false), nullptr);
}

TEST_F(PanelProtocol, GuardZoneStates) {
  TStateLog log;
  Record(Guard.OnZoneState, log);
  Feed(Guard, 0x1016000F, {0x62, 0xC7});
  ASSERT_EQ(log.size(), 16u);
  EXPECT_EQ(log[0], (std::pair<int, std::string>{240, "АВАР"}));
  EXPECT_EQ(log[1].second, "$06");
  EXPECT_EQ(log[2].second, "$07");
  EXPECT_EQ(log[3].second, "$0C");
  EXPECT_EQ(Guard.Zones.Find(240, false)->State, 2);
  Feed(Guard, 0x10160010, {0x11});
  EXPECT_EQ(log.size(), 16u);
  EXPECT_EQ(Guard.Zones.Find(256, false), nullptr);

  TStateLog fireLog;
  Record(Fire.OnZoneState, fireLog);
  Feed(Fire, 0x10160000, {0x11});
  EXPECT_TRUE(fireLog.empty());
}

TEST_F(PanelProtocol, RelayStates) {
  TStateLog log;
  Record(Guard.OnRelayState, log);
  Feed(Guard, 0x08200000, {0x00, 0x04, 0, 0, 0, 0, 0, 0x80});
  ASSERT_EQ(log.size(), 64u);
  EXPECT_EQ(log[10], (std::pair<int, std::string>{10, "ВКЛ"}));
  EXPECT_EQ(log[63], (std::pair<int, std::string>{63, "ВКЛ"}));
  EXPECT_EQ(log[11].second, "-");
  EXPECT_TRUE(Guard.Relays.Find(10, false)->IsOn);
  EXPECT_FALSE(Guard.Relays.Find(9, false)->IsOn);
}

TEST_F(PanelProtocol, OutputStatesWalkTheFourBlocks) {
  TStateLog log;
  Feed(Guard, 0x08220000, {0xFF});
  EXPECT_TRUE(Sink.Frames.empty());  // nobody listens: no chain

  Record(Guard.OnOutputState, log);
  const std::pair<uint32_t, int> steps[] = {{0x08220000, 64}, {0x08220001, 128}, {0x08220002, 192}};
  for (const auto& [id, next] : steps) {
    Sink.Frames.clear();
    Feed(Guard, id, {0x01});
    ASSERT_EQ(Sink.Frames.size(), 1u);
    EXPECT_EQ(LastSent().Id, 0x08230000u);
    EXPECT_EQ(Payload(LastSent()), (TBytes{uint8_t(next)}));
  }
  Sink.Frames.clear();
  Feed(Guard, 0x08220003, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80});
  EXPECT_TRUE(Sink.Frames.empty());
  ASSERT_EQ(log.size(), 256u);
  EXPECT_EQ(log[128], (std::pair<int, std::string>{128, "ВКЛ"}));
  EXPECT_EQ(log[129].second, "-");
  EXPECT_EQ(log[255], (std::pair<int, std::string>{255, "ВКЛ"}));

  Feed(Guard, 0x08220004, {0x01});
  EXPECT_EQ(log.size(), 256u);
  EXPECT_TRUE(Sink.Frames.empty());
}

TEST_F(PanelProtocol, FireNotificationStates) {
  TStateLog log;
  Feed(Fire, 0x08360000, {0x33});
  EXPECT_TRUE(Sink.Frames.empty());

  Record(Fire.OnZoneState, log);
  Feed(Fire, 0x08360005, {0xB3, 0x6E, 0x75, 0x00, 0x00, 0x00, 0x00, 0x06});
  ASSERT_EQ(log.size(), 16u);
  const char* expected[] = {"А.РАБ", "Р.РАБ", "Р.НОРМ", "А.НОРМ", "-", "-"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(log[size_t(i)], (std::pair<int, std::string>{i, expected[i]}));
  EXPECT_EQ(log[14].second, "А.НОРМ");
  EXPECT_EQ(log[15].second, "-");
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(LastSent().Id, 0x08230000u);
  EXPECT_EQ(Payload(LastSent()), (TBytes{0}));

  TStateLog guardLog;
  Record(Guard.OnZoneState, guardLog);
  Feed(Guard, 0x08360000, {0x33});
  EXPECT_TRUE(guardLog.empty());
}

// --- Display ---------------------------------------------------------------------

TEST_F(PanelProtocol, DisplayFragmentsFormTwoLines) {
  // Fragments 0 and 1 form the first line, 2 and 3 the second. 0x0011 still means fragment 1,
  // fragment 4 is ignored, and the short frame adds three characters, not the X bytes behind them.
  Feed(Guard, 0x186D0000, {'T', 'a', 'r', 'v', 'i', 'k', ' ', ' '});
  Feed(Guard, 0x186D0011, {0xC3, 0xCE, 0xD2, 0xCE, 0xC2});       // fragment 1, Windows-1251
  Feed(Guard, 0x186D0002, {'1', '2', '3', '4', '5', '6', '7', '8'});
  const uint8_t shortFrame[8] = {'a', 'b', 'c', 'X', 'X', 'X', 'X', 'X'};
  Guard.DispatchFrame(0x186D0003, shortFrame, 3);
  Feed(Guard, 0x186D0004, {'Z'});  // no fifth fragment
  EXPECT_EQ(Guard.DisplayLines(), "Tarvik  ГОТОВ\r\n12345678abc\r\n");
}

// --- Modules ---------------------------------------------------------------------

TEST_F(PanelProtocol, ModulePollAdvancesOneTypePerReplyAndStopsAtTheFirstEmptyName) {
  // PollModules asks for type 0, and each reply triggers the request for the next type. LastType
  // is the last one before an empty name, where the index stops and no request goes out.
  struct TCase {
    TTarvik* Panel;
    int LastType;
  };
  const TCase cases[] = {{&Guard, 5}, {&Fire, 9}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.LastType);
    Sink.Frames.clear();
    c.Panel->PollModules();
    for (int type = 0; type <= c.LastType; ++type) {
      ASSERT_EQ(Sink.Frames.size(), size_t(type + 1));
      EXPECT_EQ(LastSent().Id, 0x08500000u);
      EXPECT_EQ(Payload(LastSent()), (TBytes{0, uint8_t(type)}));
      Feed(*c.Panel, 0x08510000, {uint8_t(type), 1, 0, 0, 0, 0, 0, 10});
    }
    EXPECT_EQ(Sink.Frames.size(), size_t(c.LastType + 1));
    EXPECT_EQ(c.Panel->ModulePollIndex, c.LastType + 1);
    EXPECT_FALSE(c.Panel->PollModulesStep());
    EXPECT_EQ(c.Panel->Modules.Count(), c.LastType + 1);
  }
}

// Type 13 is still asked for, then the index becomes -1, which marks the poll as over.
TEST_F(PanelProtocol, ModulePollEndsAfterTheLastType) {
  Guard.ModulePollIndex = 13;
  EXPECT_TRUE(Guard.PollModulesStep());
  EXPECT_EQ(Payload(LastSent()), (TBytes{0, 13}));
  EXPECT_EQ(Guard.ModulePollIndex, -1);
  EXPECT_FALSE(Guard.PollModulesStep());
  EXPECT_EQ(Sink.Frames.size(), 1u);
}

// Bytes 3 and 4 are the flags 0x0040 and bytes 5 and 6 the extra value 0x1234, low byte first. The
// repeated reply changes nothing, so OnModule fires once.
TEST_F(PanelProtocol, ModuleReplyReportsOnlyChanges) {
  const int& changes = CountCalls(Guard.OnModule);
  Guard.ModulePollIndex = -1;
  const TBytes reply = {4, 2, 1, 0x40, 0x00, 0x34, 0x12, 205};
  Feed(Guard, 0x08510000, reply);
  Feed(Guard, 0x08510000, reply);
  EXPECT_EQ(changes, 1);
  const TTarvikModule* module = Guard.Modules.FindModule(4, 2);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->CanErrors, 1);
  EXPECT_EQ(module->StateFlags, 0x0040);
  EXPECT_EQ(module->Extra, 0x1234);
  EXPECT_EQ(module->Version, 205);
  EXPECT_GT(module->UpdateTime, 0);
  EXPECT_TRUE(Sink.Frames.empty());  // the poll had ended
}

// The first frame names a type and a serial, low byte first, and the address is assigned here. The
// loader frame carries type 3 and address 5 in its parameter 0x0305. Repeating it raises no third
// event.
TEST_F(PanelProtocol, ModulesAskingForAnAddressAndInTheLoader) {
  const int& changes = CountCalls(Guard.OnModule);
  Feed(Guard, 0x08520000, {13, 0x78, 0x56, 0x34, 0x12});
  const TTarvikModule* unaddressed = Guard.Modules.Items(0);
  ASSERT_NE(unaddressed, nullptr);
  EXPECT_EQ(unaddressed->Type, 13);
  EXPECT_EQ(unaddressed->Address, 1);  // first free address of type 13
  EXPECT_EQ(unaddressed->Serial, 0x12345678u);

  Feed(Guard, 0x08570305, {101, 2, 7});
  const TTarvikModule* loader = Guard.Modules.FindModule(3, 5);
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->LoaderMode, 1);
  EXPECT_EQ(loader->Version, 101);
  EXPECT_EQ(loader->LoaderData, 2);
  EXPECT_EQ(loader->Extra, 7);
  Feed(Guard, 0x08570305, {101, 2, 7});
  EXPECT_EQ(changes, 2);
}

// --- Troubles --------------------------------------------------------------------

TEST_F(PanelProtocol, TroublePollPagesThroughThePanel) {
  // The first reply is 1 of 2, so page 2 is requested; 2 of 2 ends the poll. The reply of module
  // 4/1 in between is stored but must not move the poll, which is still at the panel itself.
  Guard.RequestTroubles();
  Sink.Frames.clear();
  Feed(Guard, 0x10600000, {0, 0, 2, 0, 1, 0, 0x21});
  ASSERT_EQ(Sink.Frames.size(), 1u);
  EXPECT_EQ(LastSent().Id, 0x10610000u);
  EXPECT_EQ(Payload(LastSent()), (TBytes{0, 0, 2, 0}));
  EXPECT_EQ(Guard.TroublePage, 2);

  Feed(Guard, 0x10600000, {4, 1, 5, 0, 1, 0, 0x30});  // another module: only listed
  EXPECT_EQ(Sink.Frames.size(), 1u);
  Feed(Guard, 0x10600000, {0, 0, 2, 0, 2, 0, 0x22});
  EXPECT_EQ(Sink.Frames.size(), 1u);
  EXPECT_FALSE(Guard.TroublePoll);
  EXPECT_EQ(Guard.Troubles.Count(), 3);

  Feed(Guard, 0x10600000, {0, 0, 3, 0, 1, 0, 0x21});  // poll over: nothing asked
  EXPECT_EQ(Sink.Frames.size(), 1u);
}

// When the panel or a module has no further troubles, the poll moves to the next module in
// collection order, and after the last one it stops. The module replies at the start may send
// frames too, so the sink is cleared before counting.
TEST_F(PanelProtocol, TroublePollMovesThroughTheModuleCollection) {
  const std::pair<uint8_t, uint8_t> modules[] = {{4, 1}, {4, 2}, {9, 3}};
  for (const auto& [type, address] : modules) Feed(Guard, 0x08510000, {type, address, 0, 0, 0, 0, 0, 0});
  Guard.RequestTroubles();
  Sink.Frames.clear();
  Feed(Guard, 0x10600000, {0, 0, 0, 0, 0, 0, 0});  // the panel has none: the first module follows
  EXPECT_EQ(Payload(LastSent()), (TBytes{4, 1, 0, 0}));
  Sink.Frames.clear();

  Feed(Guard, 0x10600000, {4, 1, 0, 0, 0, 0, 0});  // no troubles: done with it
  EXPECT_EQ(Payload(LastSent()), (TBytes{4, 2, 0, 0}));
  Feed(Guard, 0x10600000, {4, 2, 1, 0, 1, 0, 0x11});
  EXPECT_EQ(Payload(LastSent()), (TBytes{9, 3, 0, 0}));
  EXPECT_TRUE(Guard.TroublePoll);
  Feed(Guard, 0x10600000, {9, 3, 0, 0, 0, 0, 0});  // the last module
  EXPECT_EQ(Sink.Frames.size(), 2u);
  EXPECT_FALSE(Guard.TroublePoll);

  // Puts the poll on a module that is not in the collection. No successor can be found, so the
  // poll ends without a request.
  Guard.TroublePoll = true;
  Guard.TroubleModuleType = 5;  // not in the collection
  Guard.TroubleModuleAddress = 1;
  Feed(Guard, 0x10600000, {5, 1, 0, 0, 0, 0, 0});
  EXPECT_FALSE(Guard.TroublePoll);
  EXPECT_EQ(Sink.Frames.size(), 2u);
}

// The text starts after two leading bytes, and the zero bytes at its end are not part of it.
TEST_F(PanelProtocol, TroubleTextPartsReachTheTrouble) {
  Feed(Guard, 0x10600000, {0, 0, 1, 0, 1, 0, 0x21});
  Feed(Guard, 0x18620000, {1, 0, 0xC0, 0xC2, 0xC0, 0xD0, 0, 0});
  ASSERT_EQ(Guard.Troubles.Count(), 1);
  EXPECT_EQ(Guard.Troubles.Items(0)->Text, "АВАР");
}

TEST_F(PanelProtocol, KeyReportMeetsThePresentationDeadlineOnBothVariants) {
  for (TTarvik* panel : {static_cast<TTarvik*>(&Guard), static_cast<TTarvik*>(&Fire)}) {
    panel->ApplyKey("0593", true, TKeyMode::Present);
    ASSERT_NE(panel->Deadline, 0u);
    TBytes report = Payload(LastSent());
    report[7] = 0;
    Feed(*panel, 0x08400000, report);
    EXPECT_EQ(panel->Deadline, 0u) << int(panel->Variant);
  }
}
