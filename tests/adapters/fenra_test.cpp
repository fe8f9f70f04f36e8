/*
 * Runs TFenra against the scripted device and checks the bytes on the wire, the queues,
 * statistics, log and status text, and how a connection ends. The adapter works on its own thread,
 * so a test feeds bytes or queues a command and then polls with Eventually until the effect shows.
 * Where nothing should happen, it lets status calls go by with WaitPasses before it looks. Adapter
 * time comes from the fixture's Now and moves only when a test adds to it, so quiet periods and
 * time-outs are exact. Most expected packets are built with the adapter's own framing code, and a
 * few are spelled out byte by byte as an independent check.
 */
#include "adapters/fenra.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "fakeftdi.h"
#include "support/ticks.h"

namespace {

using namespace std::chrono_literals;

const char* const Serial = "FN000123";

TBytes Packet(const TBytes& payload) {
  TBytes out;
  AppendPacket(out, payload.data(), payload.size());
  return out;
}

// On the wire the identifier goes low byte first: 0x0C4A0102 becomes 02 01 4A 0C, followed by the
// data length and the data.
TBytes FrameWire(uint32_t id, const TBytes& data) {
  const TFenraPayload payload = FramePayload(id, data.data(), data.size());
  return Packet(TBytes(payload.data(), payload.data() + payload.size()));
}

// The version digits, speed, state and a last byte, which the log shows as ERR, follow the letter.
TBytes VReply(uint8_t speed, uint8_t state) { return Packet({0x80, 'V', '1', '2', '3', speed, state, 0x00}); }
TBytes BReply(uint8_t stat) { return Packet({0x80, 'B', '0', '4', '7', stat}); }

// Written out by hand: 10 02 opens the packet, 80 56 is the payload, D6 is the XOR of those two
// bytes, and 10 03 closes it.
const TBytes PingWire = {0x10, 0x02, 0x80, 0x56, 0xD6, 0x10, 0x03};
const TBytes ResetWire = Packet({0x80, 'R'});

size_t CountOf(const TBytes& haystack, const TBytes& needle) {
  // The search resumes one byte after the start of each match, so overlapping matches count as
  // well.
  size_t count = 0;
  for (auto at = haystack.begin(); (at = std::search(at, haystack.end(), needle.begin(), needle.end())) != haystack.end();
       ++at)
    ++count;
  return count;
}

// Polls until the condition holds, for at most 5 seconds.
template <class F>
bool Eventually(F&& condition) {
  // Uses the real clock, since Now stands still while a test polls. The condition is tried at
  // least once.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Owns one listed device, the adapter under test and the clock it reads. Line points into
// Backend's entry and stays valid for the whole test, whether or not the device is open.
class FenraTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Installed before the adapter exists so that it never runs on another clock. Now is atomic
    // because a test advances it while the I/O thread may be reading it.
    SetTickSource([this] { return Now.load(); });
    Line = &Backend.Add(Serial, "USB-CAN Fenra");
    Fenra = std::make_unique<TFenra>(Backend, ::testing::TempDir());
    Fenra->Logger.OnLog = [this](TDLogger&, const std::string& text, int, int level) {
      // Log lines can arrive from the I/O thread while the test searches Logs.
      std::lock_guard guard(LogLock);
      Logs.emplace_back(level, text);
    };
  }
  void TearDown() override {
    // The adapter must go first: its log callback uses LogLock and Logs, which are declared after
    // Fenra and so would be destroyed before it. The tick source captures the fixture and is
    // removed once the adapter can no longer ask for the time.
    Fenra.reset();
    SetTickSource({});
  }

  void OpenAndWait() {
    // A true result from Open does not mean the device was found, hence the second wait. A failed
    // ASSERT here leaves only this helper, and the test itself goes on.
    ASSERT_TRUE(Fenra->Open(Serial));
    ASSERT_TRUE(Eventually([&] { return Fenra->IsConnected(); }));
  }
  uint64_t Passes() {
    return Line->With([](TFakeLine& l) { return l.Passes; });
  }
  // Lets the I/O thread go round a number of times.
  void WaitPasses(uint64_t n) {
    // From a count of 40, n = 20 waits for 60. Asking for many passes outlasts one that was
    // already under way when the test changed something. If the thread has ended the count stands
    // still and this fails after the time-out.
    const uint64_t from = Passes();
    ASSERT_TRUE(Eventually([&] { return Passes() >= from + n; }));
  }
  bool Logged(int level, const std::string& text) {
    std::lock_guard guard(LogLock);
    // Both the level and the complete text must match; part of a message is not enough.
    return std::find(Logs.begin(), Logs.end(), std::make_pair(level, text)) != Logs.end();
  }

  // In milliseconds, so the clock starts at 1000 seconds, which the status text shows as 00:16:40.
  std::atomic<uint64_t> Now{1'000'000};
  TFakeBackend Backend;
  TFakeLine* Line = nullptr;
  std::unique_ptr<TFenra> Fenra;
  std::mutex LogLock;
  std::vector<std::pair<int, std::string>> Logs;
};

TEST_F(FenraTest, EnumeratesDevicesByDescription) {
  Backend.Add("", "broken");
  Backend.Add("KR0001", "Keyro reader");
  std::vector<TFtDeviceInfo> list;
  ASSERT_TRUE(Fenra->EnumerateDevices(list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].SerialNumber, Serial);
  // The unlistable entry at index 1 is skipped but keeps its number, so the second result carries
  // index 2.
  EXPECT_EQ(list[1].Index, 2u);
  EXPECT_EQ(list[1].Description, "Keyro reader");

  ASSERT_TRUE(Fenra->EnumerateDevices(list, "Fenra"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].SerialNumber, Serial);
  // No match gives false and also empties the list left by the previous call.
  EXPECT_FALSE(Fenra->EnumerateDevices(list, "nothing"));
  EXPECT_TRUE(list.empty());
}

TEST_F(FenraTest, OpenPreparesTheDeviceAndCloseReleasesIt) {
  EXPECT_EQ(Fenra->ChannelSetting(), 255);
  EXPECT_EQ(Fenra->SpeedSetting(), 255);
  EXPECT_EQ(Fenra->ReportedSpeed(), FenraSpeedUnknown);
  // Blanks around the serial number are dropped; the backend compares exactly and would not find
  // it otherwise.
  ASSERT_TRUE(Fenra->Open("  FN000123 "));
  ASSERT_TRUE(Eventually([&] { return Fenra->IsConnected(); }));
  EXPECT_TRUE(Fenra->Active());
  // The read time-out must not be 0, because a Read could then wait without end and hold up Close.
  EXPECT_TRUE(Line->With([](TFakeLine& l) { return l.Open && l.Latency == 1 && l.Resets == 1 && l.ReadTimeout > 0; }));
  EXPECT_EQ(Fenra->SerialNumber(), Serial);
  EXPECT_EQ(Fenra->Description(), "USB-CAN Fenra");
  // The fake reports 0x00020812, read as one number per byte: 2, 8, and hex 12, which is 18.
  EXPECT_EQ(Fenra->DriverVersion(), "2.8.18");

  Fenra->Close();
  EXPECT_FALSE(Fenra->IsConnected());
  EXPECT_FALSE(Fenra->Active());
  EXPECT_EQ(Fenra->Thread(), nullptr);
  EXPECT_FALSE(Line->With([](TFakeLine& l) { return l.Open; }));
  EXPECT_EQ(Fenra->StatusText(), "Фенра не подключено");
  EXPECT_FALSE(Fenra->Ping());
}

TEST_F(FenraTest, UnknownDeviceLeavesAFinishedThreadNotConnected) {
  // The device is looked up on the thread, so Open succeeds even for an unknown serial number. The
  // failure shows as a finished thread, and Active stays true; only IsConnected tells that nothing
  // can be sent.
  ASSERT_TRUE(Fenra->Open("NOPE"));
  ASSERT_TRUE(Eventually([&] { return Fenra->Thread()->Finished(); }));
  EXPECT_TRUE(Fenra->Active());
  EXPECT_FALSE(Fenra->IsConnected());
  EXPECT_FALSE(Fenra->SendFrame(0x08210000, nullptr, 0));
  EXPECT_EQ(Fenra->StatusText(), "Фенра не подключено");
}

TEST_F(FenraTest, FramesTravelBothWays) {
  OpenAndWait();
  // The data holds 10 02 and a further 10, which would look like packet marks if the framing did
  // not double each 10.
  const TBytes in = FrameWire(0x10600102, {0x10, 0x02, 0x03, 0x10, 0xAA});
  // The cut falls inside the identifier, so the reader must keep the partial packet from one read
  // to the next.
  Line->Feed(TBytes(in.begin(), in.begin() + 5));
  WaitPasses(5);
  EXPECT_EQ(Fenra->FrameQueue.Count(), 0u);
  Line->Feed(TBytes(in.begin() + 5, in.end()));
  ASSERT_TRUE(Eventually([&] { return Fenra->FrameQueue.Count() == 1; }));
  TCanFrame frame;
  ASSERT_TRUE(Fenra->FrameQueue.Pop(frame));
  EXPECT_EQ(frame.Id, 0x10600102u);
  ASSERT_EQ(frame.Len, 5);
  EXPECT_EQ(TBytes(frame.Data.begin(), frame.Data.begin() + 5), (TBytes{0x10, 0x02, 0x03, 0x10, 0xAA}));

  TFrameSink& sink = *Fenra;
  TCanFrame out;
  out.Id = 0x0C4A0102;
  out.Len = 1;
  out.Data[0] = 0x10;
  ASSERT_TRUE(sink.SendFrame(out));
  // The data byte 10 is doubled on the wire but enters the checksum once: 20^02^01^4A^0C^01^10 =
  // 74.
  const TBytes expected = {0x10, 0x02, 0x20, 0x02, 0x01, 0x4A, 0x0C, 0x01, 0x10, 0x10, 0x74, 0x10, 0x03};
  ASSERT_TRUE(Eventually([&] { return Line->Written() == expected; }));
  ASSERT_TRUE(Fenra->Ping());
  // Written still holds the frame sent before, so the ping is counted, not compared with the whole
  // output.
  EXPECT_TRUE(Eventually([&] { return CountOf(Line->Written(), PingWire) == 1; }));
}

TEST_F(FenraTest, SendFrameCutsDataAndRefusesWhenFull) {
  const uint8_t twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Without a connection the frame is refused and not kept for later.
  EXPECT_FALSE(Fenra->SendFrame(0x18710000, twelve, 12));
  EXPECT_EQ(Fenra->PacketQueue.Count(), 0u);

  OpenAndWait();
  Line->With([](TFakeLine& l) { return l.Backlog = 200; });  // the device is busy: nothing is written
  ASSERT_TRUE(Fenra->SendFrame(0x18710000, twelve, 12));
  // This frame has left the queue, so the next 2048 fill it exactly and the one after them is
  // refused.
  ASSERT_TRUE(Eventually([&] { return Fenra->PacketQueue.Count() == 0; }));  // framed, held back
  for (int i = 0; i < 2048; ++i) ASSERT_TRUE(Fenra->SendFrame(0x18710000 + i, twelve, 1)) << i;
  EXPECT_FALSE(Fenra->SendFrame(0x18710000, twelve, 1));
  EXPECT_TRUE(Line->Written().empty());

  Line->With([](TFakeLine& l) { return l.Backlog = 0; });
  // Twelve bytes were passed, but a frame carries at most eight, so bytes 9 to 12 are missing.
  const TBytes first = FrameWire(0x18710000, TBytes(twelve, twelve + 8));
  ASSERT_TRUE(Eventually([&] { return Line->Written().size() >= first.size(); }));
  const TBytes written = Line->Written();
  // Only the start is compared, since some of the queued frames may already have followed.
  EXPECT_EQ(TBytes(written.begin(), written.begin() + first.size()), first);
}

TEST_F(FenraTest, CommandsAreFramedBeforeWaitingFrames) {
  OpenAndWait();
  Line->With([](TFakeLine& l) { return l.Backlog = 200; });
  const TBytes a = FrameWire(0x0000000A, {}), b = FrameWire(0x0000000B, {});
  ASSERT_TRUE(Fenra->SendFrame(0x0000000A, nullptr, 0));
  // Frame a must be framed before the ping is queued; otherwise the ping would overtake it too and
  // the expected order would not hold.
  ASSERT_TRUE(Eventually([&] { return Fenra->PacketQueue.Count() == 0; }));
  ASSERT_TRUE(Fenra->SendFrame(0x0000000B, nullptr, 0));
  ASSERT_TRUE(Fenra->Ping());
  Line->With([](TFakeLine& l) { return l.Backlog = 0; });

  // The ping was queued after b but goes out ahead of it, while a, already framed, keeps its
  // place.
  TBytes expected = a;
  expected.insert(expected.end(), PingWire.begin(), PingWire.end());
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_TRUE(Eventually([&] { return Line->Written() == expected; }));
}

TEST_F(FenraTest, ChannelAndSpeedCommandsOpenQuietPeriods) {
  OpenAndWait();
  WaitPasses(20);
  EXPECT_TRUE(Line->Written().empty());  // 255 leaves the adapter as it is

  // The channel command is built from the state the adapter last reported, so a reply has to
  // arrive first: 08 with the preference bit 01 added gives 09.
  Line->Feed(VReply(2, 0x08));
  ASSERT_TRUE(Eventually([&] { return Fenra->ReportedSpeed() == 2; }));
  Fenra->SetChannelSetting(2);
  const TBytes channel = Packet({0x80, 'C', 0x09});  // the reported state with CAN2 preferred
  ASSERT_TRUE(Eventually([&] { return CountOf(Line->Written(), channel) == 1; }));

  const TBytes frame = FrameWire(0x08210000, {0});
  const uint8_t zero = 0;
  ASSERT_TRUE(Fenra->SendFrame(0x08210000, &zero, 1));
  // The clock has not moved, so the quiet period after the command cannot end however many passes
  // go by, and the frame stays in the queue.
  WaitPasses(20);
  EXPECT_EQ(Fenra->PacketQueue.Count(), 1u);
  EXPECT_EQ(CountOf(Line->Written(), frame), 0u);
  Now += 100;
  ASSERT_TRUE(Eventually([&] { return CountOf(Line->Written(), frame) == 1; }));
  WaitPasses(20);
  // The setting is sent once, not again on each pass after the quiet period.
  EXPECT_EQ(CountOf(Line->Written(), channel), 1u);

  Fenra->SetSpeedSetting(FenraPanelSpeed);
  // The command goes out although the adapter had already reported speed 2, and the reported speed
  // is then forgotten.
  ASSERT_TRUE(Eventually([&] { return CountOf(Line->Written(), Packet({0x80, 'S', 2})) == 1; }));
  EXPECT_EQ(Fenra->ReportedSpeed(), FenraSpeedUnknown);
  ASSERT_TRUE(Fenra->SendFrame(0x08210000, &zero, 1));
  WaitPasses(20);
  EXPECT_EQ(Fenra->PacketQueue.Count(), 1u);
  Now += 100;
  EXPECT_TRUE(Eventually([&] { return CountOf(Line->Written(), frame) == 2; }));
}

TEST_F(FenraTest, ResetPurgesResetsAndGoesQuiet) {
  OpenAndWait();
  Fenra->RequestReset();
  ASSERT_TRUE(Eventually([&] { return CountOf(Line->Written(), ResetWire) == 1; }));
  // One reset comes from opening and one from the request. Checking straight after the packet
  // appears relies on purge and reset coming before it is written.
  EXPECT_TRUE(Line->With([](TFakeLine& l) { return l.Purges == 1 && l.Resets == 2; }));
  const uint8_t zero = 0;
  ASSERT_TRUE(Fenra->SendFrame(0x08210000, &zero, 1));
  WaitPasses(20);
  EXPECT_EQ(Fenra->PacketQueue.Count(), 1u);
  Now += 100;
  EXPECT_TRUE(Eventually([&] { return Fenra->PacketQueue.Count() == 0; }));
}

TEST_F(FenraTest, CountsTrafficAndResetsStatisticsOnClose) {
  std::mutex replyLock;
  std::vector<std::string> replies;
  // Set before opening, because the thread calls it. The lock guards replies, which the test reads
  // while the thread is still running.
  Fenra->ThreadEvents.OnAdapterReply = [&](TCANReadThread&, const std::string& reply) {
    std::lock_guard guard(replyLock);
    replies.push_back(reply);
  };
  // Switched on before opening so that the message about opening the device is logged too.
  Fenra->SetLogEnabled(true);
  OpenAndWait();

  const TBytes good = FrameWire(0x08200000, {1, 2, 3});
  TBytes badCrc = good;
  // The checksum is the third byte from the end, just before 10 03. The true value is 0B, as the
  // log line expected below shows.
  badCrc[badCrc.size() - 3] = 0x0C;
  TBytes v = VReply(2, 0x1A);
  v[v.size() - 3] = 0x00;  // a wrong reply checksum is not compared
  TBytes in;
  // Seven packets, of which six count as received. Three are bad: the wrong checksum, the frame
  // without data and the one too short to hold an identifier. Only the first of these is a
  // checksum error, and one packet becomes a frame.
  for (const TBytes& part : {good, badCrc, FrameWire(0x08200000, {}), TBytes{0x10, 0x02, 0x20, 0x01, 0x02, 0x10, 0x03},
                             v, BReply(0x01), Packet({0x80, 'A'})})
    in.insert(in.end(), part.begin(), part.end());
  Line->Feed(in);
  ASSERT_TRUE(Eventually([&] { return Fenra->GetStatistics().PacketsReceived == 6; }));

  Line->With([](TFakeLine& l) { return l.WriteOverclaim = 3; });
  ASSERT_TRUE(Fenra->Ping());
  ASSERT_TRUE(Fenra->SendFrame(0x08210000, nullptr, 0));
  ASSERT_TRUE(Eventually([&] { return Fenra->GetStatistics().WriteOverruns == 2; }));

  const TFenraStatistics s = Fenra->GetStatistics();
  EXPECT_EQ(s.BadPackets, 3u);
  EXPECT_EQ(s.CrcErrors, 1u);
  EXPECT_EQ(s.FramesReceived, 1u);
  EXPECT_EQ(s.BytesRead, in.size() + 3);
  EXPECT_EQ(s.LastFrameTime, Now.load());
  EXPECT_EQ(s.PacketsSent, 2u);
  EXPECT_EQ(s.FramesSent, 1u);
  // The written total leaves the overclaim out: 7 bytes of ping and 11 of the empty frame make 18,
  // although each Write reported 3 more.
  EXPECT_EQ(s.BytesWritten, PingWire.size() + FrameWire(0x08210000, {}).size());

  TCanFrame frame;
  ASSERT_TRUE(Fenra->FrameQueue.Pop(frame));
  EXPECT_EQ(frame.Id, 0x08200000u);
  EXPECT_FALSE(Fenra->FrameQueue.Pop(frame));
  // The B reply came after V and replaced the version, while the speed and state learned from V
  // remain.
  EXPECT_EQ(Fenra->AdapterVersion(), "B047");
  EXPECT_EQ(Fenra->ReportedSpeed(), 2);
  EXPECT_EQ(Fenra->StateBits().ChannelFault, 1);
  EXPECT_TRUE(Fenra->CrcOk());
  EXPECT_FALSE(Fenra->LoaderReady());
  {
    std::lock_guard guard(replyLock);
    // The length is given because the text ends in a zero byte, which the plain string constructor
    // would drop. The leading 0x80 is not part of a reply.
    EXPECT_EQ(replies, (std::vector<std::string>{std::string("V123\x02\x1A\x00", 7), "B047\x01", "A"}));
  }
  EXPECT_TRUE(Logged(7, "Открываем USB устройство с серийным номером: FN000123"));
  EXPECT_TRUE(Logged(7, "CAN->PC: COMMAND V=V123 SPEED=$02 STATE=$1A ERR=$00"));
  EXPECT_TRUE(Logged(7, "CAN->PC: [B] ver=B047 stat=$01"));
  EXPECT_TRUE(Logged(7, "CAN->PC: COMMAND B=047 STATE=$01"));
  EXPECT_TRUE(Logged(7, "CAN->PC: [A]"));
  EXPECT_TRUE(Logged(7, "PC -> Фенра: Пинг"));
  EXPECT_TRUE(Logged(4, "CAN->PC: сбой CRC пакета! PktCRC=0C CRC=0B"));
  EXPECT_TRUE(Logged(4, "CAN->PC: несоответствие длины данных в пакете!"));

  Fenra->Close();
  const TFenraStatistics closed = Fenra->GetStatistics();
  // The counters are unsigned and small here, so a zero sum means that each of them is zero.
  EXPECT_EQ(closed.PacketsReceived + closed.PacketsSent + closed.BytesRead + closed.BytesWritten + closed.BadPackets +
                closed.CrcErrors + closed.FramesReceived + closed.FramesSent + closed.WriteOverruns,
            0u);
  // The time of the last frame outlives both the close and the next open, unlike the counters.
  EXPECT_EQ(closed.LastFrameTime, s.LastFrameTime);
  EXPECT_EQ(Fenra->FrameQueue.Count() + Fenra->PacketQueue.Count(), 0u);

  OpenAndWait();
  EXPECT_EQ(Fenra->GetStatistics().PacketsReceived, 0u);
  EXPECT_EQ(Fenra->GetStatistics().LastFrameTime, s.LastFrameTime);
}

TEST_F(FenraTest, TrafficLogIsQuietUnlessEnabled) {
  OpenAndWait();
  ASSERT_TRUE(Fenra->Ping());
  Line->Feed(VReply(2, 0));
  // The version is known only once the reply has been handled, so an empty log afterwards is not
  // just a matter of looking too early.
  ASSERT_TRUE(Eventually([&] { return Fenra->AdapterVersion() == "V123"; }));
  std::lock_guard guard(LogLock);
  EXPECT_TRUE(Logs.empty());
}

TEST_F(FenraTest, DeviceErrorsEndTheThread) {
  const struct {
    // A pointer to member picks the fault to inject, so one loop covers the three calls.
    FT_STATUS TFakeLine::*Fault;
    const char* Message;
  } cases[] = {
      {&TFakeLine::StatusFault, "Ошибка FT_GetStatus()"},
      {&TFakeLine::ReadFault, "Ошибка FT_Read()"},
      {&TFakeLine::WriteFault, "Ошибка FT_Write()"},
  };
  Fenra->SetLogEnabled(true);
  for (const auto& c : cases) {
    OpenAndWait();
    Line->With([&](TFakeLine& l) { return l.*c.Fault = FT_IO_ERROR; });
    // The waiting byte makes the thread call Read and the ping makes it call Write, so whichever
    // fault is set gets hit. The ping's result is not checked, as the thread may already have
    // ended on a status fault.
    Line->Feed({0x00});
    Fenra->Ping();
    ASSERT_TRUE(Eventually([&] { return Fenra->Thread()->Finished(); })) << c.Message;
    EXPECT_FALSE(Fenra->IsConnected());
    // The failing thread releases the device itself, before Close is called.
    EXPECT_FALSE(Line->With([](TFakeLine& l) { return l.Open; }));
    EXPECT_TRUE(Logged(4, c.Message));
    EXPECT_FALSE(Fenra->SendFrame(0x08210000, nullptr, 0));
    EXPECT_EQ(Fenra->StatusText(), "Фенра не подключено");
    // Cleared because the line is reused: the next round would otherwise fail while connecting.
    Line->With([&](TFakeLine& l) { return l.*c.Fault = FT_OK; });
    Fenra->Close();
  }
}

TEST_F(FenraTest, CloseReturnsWhileAReadWaits) {
  OpenAndWait();
  Line->With([](TFakeLine& l) { return l.PhantomBytes = true; });
  // Close must be called while a Read is really waiting, so the test first sees one counted.
  ASSERT_TRUE(Eventually([&] { return Line->With([](TFakeLine& l) { return l.BlockedReads > 0; }); }));
  auto closing = std::async(std::launch::async, [&] { Fenra->Close(); });
  // The result is taken before ReleaseReads, so it shows whether Close returned through the read's
  // own time-out. The release afterwards keeps a stuck Close from hanging the whole test.
  const bool closed = closing.wait_for(5s) == std::future_status::ready;
  Line->ReleaseReads();
  closing.get();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Line->With([](TFakeLine& l) { return l.Open; }));
}

TEST_F(FenraTest, WatchdogFiresOnceAfterSilence) {
  int fired = 0;
  Fenra->OnCANTimeout = [&](TFenra&) { ++fired; };
  Fenra->SetCANInactivityTimeout(1000);
  OpenAndWait();
  Line->Feed(Packet({0x80, 'A'}));  // adapter replies count as traffic
  ASSERT_TRUE(Eventually([&] { return Fenra->GetStatistics().PacketsReceived == 1; }));

  // Silence of exactly 1000 ms is still allowed; the watchdog fires at 1001.
  Now += 1000;
  Fenra->WatchdogTimerTimer();
  EXPECT_EQ(fired, 0);
  Now += 1;
  Fenra->WatchdogTimerTimer();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(Fenra->TimedOut());
  // Firing switches the watchdog off, which is why another 5000 ms of silence does not fire it
  // again.
  EXPECT_FALSE(Fenra->WatchdogEnabled());
  Now += 5000;
  Fenra->WatchdogTimerTimer();
  EXPECT_EQ(fired, 1);

  Line->Feed(FrameWire(0x08200000, {1}));
  ASSERT_TRUE(Eventually([&] { return !Fenra->TimedOut(); }));
  // New traffic clears the timed-out mark, but the test sets the time-out again to arm the
  // watchdog. Silence is then measured from the new frame.
  Fenra->SetCANInactivityTimeout(1000);
  EXPECT_TRUE(Fenra->WatchdogEnabled());
  Fenra->WatchdogTimerTimer();
  EXPECT_EQ(fired, 1);
  Now += 1001;
  Fenra->WatchdogTimerTimer();
  EXPECT_EQ(fired, 2);

  Fenra->SetCANInactivityTimeout(0);
  Now += 10000;
  Fenra->WatchdogTimerTimer();
  EXPECT_EQ(fired, 2);
}

TEST_F(FenraTest, StatusTextFollowsTheAdapter) {
  EXPECT_EQ(Fenra->StatusText(), "Фенра не подключено");
  OpenAndWait();
  EXPECT_EQ(Fenra->StatusText(), "Фенра FN000123 спит 00:16:40");  // no packet since the tick began

  const struct {
    TBytes Reply;
    std::string Text;
  } cases[] = {
      {VReply(2, 0x1A), "Фенра FN000123 V123 канал 2 (авто) [X*] 50 кбит/с"},
      {VReply(9, 0x21), "Фенра FN000123 V123 канал 1 (уст.2) [*X]"},
      {VReply(7, 0x00), "Фенра FN000123 V123 канал 1 (уст.1) [**] 1 мбит/с"},
      {VReply(0, 0x38), "Фенра FN000123 V123 канал 2 (уст.1) [XX] 10 кбит/с"},
      {BReply(0x01), "Фенра FN000123 B047 прошивка  [CRC OK] [загрузчик не готов]"},
      {BReply(0x02), "Фенра FN000123 B047 прошивка  [CRC не сошлось] [загрузчик ОК]"},
  };
  for (const auto& c : cases) {
    Line->Feed(c.Reply);
    EXPECT_TRUE(Eventually([&] { return Fenra->StatusText() == c.Text; })) << Fenra->StatusText();
  }
  // The clock stood still through the loop, so no idle time was shown; six seconds without a
  // packet now add it.
  Now += 6000;
  EXPECT_EQ(Fenra->StatusText(), cases[5].Text + " спит 00:00:06");
}

TEST_F(FenraTest, SettingsLoadAndSave) {
  TIniFile ini;
  ini.SetText("[CAN_SETTINGS]\nCHANNEL=1\nSPEED=2\n");
  ASSERT_TRUE(Fenra->LoadSettings(ini));
  EXPECT_EQ(Fenra->ChannelSetting(), 1);
  EXPECT_EQ(Fenra->SpeedSetting(), 2);
  // A missing time-out key leaves it at 0, which keeps the watchdog off.
  EXPECT_EQ(Fenra->CANInactivityTimeout(), 0u);
  EXPECT_FALSE(Fenra->WatchdogEnabled());

  ini.SetText("[CAN_SETTINGS]\nCAN_INACTIVITY_TIMEOUT=3000\n");
  ASSERT_TRUE(Fenra->LoadSettings(ini));
  // The second text has no CHANNEL, and the value loaded before is kept instead of falling back to
  // 255.
  EXPECT_EQ(Fenra->ChannelSetting(), 1);
  EXPECT_EQ(Fenra->CANInactivityTimeout(), 3000u);
  EXPECT_TRUE(Fenra->WatchdogEnabled());

  TIniFile out;
  ASSERT_TRUE(Fenra->SaveSettings(out));
  // The default of -1 differs from each saved value, so a key that was not written would show up.
  EXPECT_EQ(out.ReadInt64("CAN_SETTINGS", "CHANNEL", -1), 1);
  EXPECT_EQ(out.ReadInt64("CAN_SETTINGS", "SPEED", -1), 2);
  EXPECT_EQ(out.ReadInt64("CAN_SETTINGS", "CAN_INACTIVITY_TIMEOUT", -1), 3000);
}

}  // namespace
