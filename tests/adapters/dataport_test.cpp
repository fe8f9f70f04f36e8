/*
 * Tests the serial port base class through a loopback port and the FTDI port through a scripted
 * driver. TScriptBackend hands out a TScriptDevice, and both work on one TScriptLine that the test
 * reaches too: it records calls, carries bytes each way and injects faults under one mutex. The
 * port's client works the device on its own thread, while the test thread runs TMainQueue to
 * deliver what the client posts. Tests therefore use RunUntil to wait for posted events and
 * WaitUntil for what the client does by itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/dataportftdi.h"
#include "adapters/mainqueue.h"

using ::testing::ElementsAre;

namespace {

// A loopback line: what is sent arrives in the input buffer.
class TLoopPort : public TDataPortUART {
public:
  // The data is fed back within the call, so it is already in the input buffer when Send returns.
  bool Send(const std::string& data) override {
    DataArrived(data);
    return true;
  }
};

// The device side of a scripted byte pipe, shared by the test and the fake handle.
struct TScriptLine {
  // Guards the fields below: device calls lock it themselves, and the tests reach the fields
  // through With.
  std::mutex M;
  std::condition_variable Changed;
  std::string ToHost;
  std::string FromHost;
  std::vector<uint32_t> Chunks;    // the count of every write call
  // GetStatus and GetModemStatus do not go through Call and leave no entry, which keeps the
  // client's polling out of the lists that tests compare.
  std::vector<std::string> Calls;  // every call with its values
  std::map<std::string, int> Counts;
  std::string FailCall;  // this call fails, on its FailNth occurrence, with FailStatus
  // Tells calls of the same name apart, such as the first and second ResetDevice of the setup.
  int FailNth = 1;
  FT_STATUS FailStatus = FT_OK;
  bool Unplugged = false;
  uint32_t TxBacklog = 0;
  uint32_t WriteTakes = 0;  // what a write reports taking, 0 lifts the limit
  // The bytes still land in FromHost; only the reported count is 0.
  bool ReportZero = false;  // writes report 0 for a whole chunk
  // In the modem test below 0x30 reads as CTS and DSR, and 0xC0 as RI and DCD.
  uint32_t Modem = 0x30;
  bool HangStatus = false;  // the status call blocks until released
  // True while GetStatus is blocked, so a test can wait until the client is really inside the
  // call.
  bool Hanging = false;
  // Follows the lifetime of the device object, so it turning false shows that the port has let go
  // of the handle.
  bool Open = false;

  // Records a call; its status, from the faults.
  FT_STATUS Call(const std::string& name, const std::string& values = "") {
    // The caller must hold M. Recording and counting come before the faults, so a failing call
    // still appears in the list.
    Calls.push_back(values.empty() ? name : name + " " + values);
    const int nth = ++Counts[name];
    // Unplugged outranks the scripted failure and hits each call while it is set, whereas FailCall
    // hits a single occurrence.
    if (Unplugged) return FT_IO_ERROR;
    return name == FailCall && nth == FailNth ? FailStatus : FT_OK;
  }
  // Runs f with M held and returns its result. f must not call Release or a device method, since
  // those lock M again and std::mutex is not recursive.
  template <class F>
  auto With(F&& f) {
    std::lock_guard lock(M);
    return f(*this);
  }
  void Release() {
    std::lock_guard lock(M);
    HangStatus = false;
    Changed.notify_all();
  }
};

// One opened handle. It shares ownership of its line, so a client that outlives a swap of
// Backend.Line goes on with the old line and leaves no traces in the new one.
class TScriptDevice : public TFtDevice {
public:
  explicit TScriptDevice(std::shared_ptr<TScriptLine> line) : Line(std::move(line)) {
    Line->With([](TScriptLine& l) { return l.Open = true; });
  }
  ~TScriptDevice() override {
    Line->With([](TScriptLine& l) { return l.Open = false; });
  }
  FT_STATUS ResetDevice() override { return Simple("ResetDevice"); }
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) override {
    return Simple("SetTimeouts", Values({readMs, writeMs}));
  }
  FT_STATUS SetLatencyTimer(uint8_t ms) override { return Simple("SetLatencyTimer", Values({ms})); }
  FT_STATUS SetBaudRate(uint32_t baud) override { return Simple("SetBaudRate", Values({baud})); }
  FT_STATUS SetDataCharacteristics(uint8_t bits, uint8_t stop, uint8_t parity) override {
    return Simple("SetDataCharacteristics", Values({bits, stop, parity}));
  }
  FT_STATUS SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) override {
    return Simple("SetFlowControl", Values({mode, xon, xoff}));
  }
  FT_STATUS Purge(uint32_t mask) override { return Simple("Purge", Values({mask})); }
  FT_STATUS GetStatus(uint32_t& rx, uint32_t& tx, uint32_t& events) override {
    std::unique_lock lock(Line->M);
    Line->Hanging = Line->HangStatus;
    // The wait gives up the mutex, so the test can still inspect the line and call Release. The
    // values below are read after waking and include changes made meanwhile.
    Line->Changed.wait(lock, [&] { return !Line->HangStatus; });
    Line->Hanging = false;
    rx = uint32_t(Line->ToHost.size());
    tx = Line->TxBacklog;
    events = 0;
    return Line->Unplugged ? FT_IO_ERROR : FT_OK;
  }
  FT_STATUS Read(uint8_t* buffer, uint32_t count, uint32_t& read) override {
    std::lock_guard lock(Line->M);
    const FT_STATUS status = Line->Call("Read");
    // A read takes at most what is waiting; on a fault it takes nothing and ToHost stays as it
    // was.
    read = status == FT_OK ? uint32_t(std::min<size_t>(count, Line->ToHost.size())) : 0;
    std::copy_n(Line->ToHost.begin(), read, buffer);
    Line->ToHost.erase(0, read);
    return status;
  }
  FT_STATUS Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override {
    std::lock_guard lock(Line->M);
    const FT_STATUS status = Line->Call("Write");
    // The requested size is recorded even for a short or failing write. With WriteTakes at 100, a
    // chunk of 512 is logged as 512, adds 100 bytes to FromHost and reports 100.
    Line->Chunks.push_back(count);
    const uint32_t taken = Line->WriteTakes ? std::min(count, Line->WriteTakes) : count;
    Line->FromHost.append(reinterpret_cast<const char*>(buffer), taken);
    written = Line->ReportZero ? 0 : taken;
    return status;
  }
  FT_STATUS GetModemStatus(uint32_t& status) override {
    std::lock_guard lock(Line->M);
    status = Line->Modem;
    return Line->Unplugged ? FT_IO_ERROR : FT_OK;
  }
  FT_STATUS SetDtr(bool on) override { return Simple("SetDtr", Values({on})); }
  FT_STATUS SetRts(bool on) override { return Simple("SetRts", Values({on})); }
  FT_STATUS GetDeviceInfo(TFtDeviceDetail&) override { return Simple("GetDeviceInfo"); }
  FT_STATUS GetDriverVersion(uint32_t&) override { return Simple("GetDriverVersion"); }

private:
  // Joins the numbers with single spaces, so SetTimeouts(100, 100) is recorded as "SetTimeouts 100
  // 100".
  static std::string Values(std::initializer_list<uint32_t> values) {
    std::string text;
    for (const uint32_t v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
  }
  FT_STATUS Simple(const std::string& name, const std::string& values = "") {
    std::lock_guard lock(Line->M);
    return Line->Call(name, values);
  }

  std::shared_ptr<TScriptLine> Line;
};

// Lists the details it is given; opens the one device on the line by its serial number
// or description.
class TScriptBackend : public TFtBackend {
public:
  std::vector<TFtDeviceDetail> Details{{0, 5, 0x04036001, 1, "SER1", "Keyro test"}};
  std::shared_ptr<TScriptLine> Line = std::make_shared<TScriptLine>();

  FT_STATUS CreateDeviceInfoList(uint32_t& count) override {
    count = uint32_t(Details.size());
    return FT_OK;
  }
  FT_STATUS GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) override {
    if (index >= Details.size()) return FT_DEVICE_NOT_FOUND;
    detail = Details[index];
    return FT_OK;
  }
  FT_STATUS OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) override {
    // Logged before the lookup, so an attempt with an unknown serial number leaves an entry as
    // well.
    Line->With([&](TScriptLine& l) { return l.Call("OpenEx", text + " " + std::to_string(how)); });
    const TFtDeviceDetail& only = Details.front();
    // Only the first entry of Details can be opened, and how decides which of its two fields the
    // text must equal.
    if (text != (how == FT_OPEN_BY_SERIAL_NUMBER ? only.SerialNumber : only.Description)) return FT_DEVICE_NOT_FOUND;
    device = std::make_unique<TScriptDevice>(Line);
    return FT_OK;
  }
};

struct TUartRow {
  const char* Settings;
  const char* Port;
  int Baud;
  int Bits;
  char Parity;
  TSerialStopBits Stop;
  TSerialFlowControl Flow;
};

}  // namespace

// Each row starts from non-default settings, so a kept value shows as kept.
TEST(DataPortUART, SettingsTextFieldsInOrder) {
  // An empty or unusable port, baud rate, data bits or stop bits field keeps the old value, but
  // parity falls back to 'N'. In the second row "fast", 10 and 3 leave 57600, 7 and stb2, while Q
  // turns 'E' into 'N'.
  const TUartRow rows[] = {
      {"COM7,19200,7,e,1.5", "COM7", 19200, 7, 'e', stb15, sfcNone},
      {",fast,10,Q,3", "COM3", 57600, 7, 'N', stb2, sfcNone},
      {"", "COM3", 57600, 7, 'N', stb2, sfcNone},
      {"COM1,9600,8,o,1,1", "COM1", 9600, 8, 'o', stb1, sfcSoft},
      {",,,,,0,1", "COM3", 57600, 7, 'N', stb2, sfcSend},
      {",,,,,1,1", "COM3", 57600, 7, 'N', stb2, sfcSend},
  };
  for (const TUartRow& row : rows) {
    SCOPED_TRACE(row.Settings);
    TLoopPort port;
    port.SetPort("COM3");
    port.SetBaudRate(57600);
    port.SetDataBits(7);
    port.SetParity('E');
    port.SetStopBits(stb2);
    port.SetFlowControl(sfcReady);
    // The sixth field asks for soft flow and the seventh for sfcSend, which wins when both are 1.
    // With neither, the sfcReady set above becomes sfcNone.
    port.OpenPort(row.Settings);
    EXPECT_EQ(port.Port(), row.Port);
    EXPECT_EQ(port.BaudRate(), row.Baud);
    EXPECT_EQ(port.DataBits(), row.Bits);
    EXPECT_EQ(port.Parity(), row.Parity);
    EXPECT_EQ(port.StopBits(), row.Stop);
    EXPECT_EQ(port.FlowControl(), row.Flow);
    // OpenPort takes over the settings, but this port has no device behind it and becomes active
    // only through Connected.
    EXPECT_FALSE(port.Active());
  }
}

TEST(DataPortUART, PropertyRules) {
  TLoopPort port;
  // Values outside 5 to 9 are ignored: 4 and 10 leave the default of 8, while both ends of the
  // range are accepted.
  for (const int bits : {4, 10}) port.SetDataBits(bits);
  EXPECT_EQ(port.DataBits(), 8);
  port.SetDataBits(5);
  EXPECT_EQ(port.DataBits(), 5);
  port.SetDataBits(9);
  EXPECT_EQ(port.DataBits(), 9);

  // Letters that name no parity end as 'N', and an accepted letter keeps its case.
  for (const char letter : {'X', 'a', '1', '\0'}) port.SetParity(letter);
  EXPECT_EQ(port.Parity(), 'N');
  port.SetParity('s');
  EXPECT_EQ(port.Parity(), 's');

  port.SetSoftFlow(true);
  EXPECT_EQ(port.FlowControl(), sfcSoft);
  port.SetHardFlow(true);
  EXPECT_EQ(port.FlowControl(), sfcSend);
  // Hard flow has replaced soft flow by now, so switching soft flow off must not touch the current
  // mode.
  port.SetSoftFlow(false);
  EXPECT_EQ(port.FlowControl(), sfcSend);
}

TEST(DataPortUART, InputBufferAndEvents) {
  TLoopPort port;
  std::vector<std::string> events;
  port.OnDataAppearUnsafe = [&](TDataPort&) { events.push_back("data"); };
  port.OnModemStatus = [&](TDataPort&) { events.push_back("modem"); };
  port.OnOpen = [&](TDataPort&) { events.push_back("open"); };
  port.OnClose = [&](TDataPort&) { events.push_back("close"); };
  port.OnError = [&](TDataPort&, const std::string& message) { events.push_back("error " + message); };

  port.Connected();
  EXPECT_TRUE(port.Active());
  EXPECT_TRUE(port.Send("abcdef"));
  // An empty arrival must not report data: the list below holds a single "data" for the six bytes
  // sent.
  port.DataArrived("");
  EXPECT_EQ(port.InputSize(), 6u);
  EXPECT_EQ(port.Peek(4), "abcd");
  EXPECT_EQ(port.Receive(4), "abcd");
  // Asking for more than is buffered gives what there is, and Peek leaves those bytes for the next
  // Receive.
  EXPECT_EQ(port.Peek(10), "ef");
  EXPECT_EQ(port.Receive(10), "ef");
  EXPECT_EQ(port.Receive(1), "");
  port.Failed("line lost");
  EXPECT_FALSE(port.Active());
  port.Connected();
  // An empty message makes this a plain "close" instead of an error. SetActive(false) on the port
  // that is already inactive then adds the second "close" of the list.
  port.Failed("");
  EXPECT_FALSE(port.Active());
  port.SetActive(false);
  EXPECT_THAT(events, ElementsAre("open", "data", "modem", "error line lost", "open", "close", "close"));
}

TEST(DataPortUART, ReaderSeesEveryByteOnceInOrder) {
  TLoopPort port;
  constexpr int Chunks = 2000;
  // One thread writes, one peeks and the test thread receives. A Peek that consumed or moved bytes
  // would break the sequence checked at the end.
  std::thread writer([&] {
    for (int i = 0; i < Chunks; ++i) port.DataArrived(std::to_string(i % 10) + "xyz");
  });
  std::atomic<bool> stop{false};
  std::thread peeker([&] {
    while (!stop) (void)port.Peek(port.InputSize());
  });
  std::string seen;
  // Lost bytes would keep the total from ever being reached, so the deadline ends the loop. Reads
  // of up to 7 bytes cut across the 4-byte chunks on purpose of mixing their borders.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen.size() < size_t(Chunks) * 4 && std::chrono::steady_clock::now() < deadline) seen += port.Receive(7);
  ASSERT_EQ(seen.size(), size_t(Chunks) * 4);
  writer.join();
  stop = true;
  peeker.join();
  for (int i = 0; i < Chunks; ++i) ASSERT_EQ(seen.substr(size_t(i) * 4, 4), std::to_string(i % 10) + "xyz") << i;
}

TEST(DataPortFtdi, ListsFreeDevicesTrimmed) {
  TScriptBackend backend;
  // The second device carries the opened flag and is left out. The others come as description and
  // serial number joined by a colon, without outer spaces and with CR LF only between entries.
  backend.Details = {{0, 5, 0, 1, " S1 ", "  Keyro A "}, {FT_FLAGS_OPENED, 5, 0, 2, "S2", "Busy"}, {0, 5, 0, 3, "S3", "C"}};
  EXPECT_EQ(ListFtdiPorts(backend), "Keyro A:S1\r\nC:S3");
  backend.Details.clear();
  EXPECT_EQ(ListFtdiPorts(backend), "");
}

namespace {

// Records the port's events in order and gives it a main queue that the test thread runs by hand.
class FtdiPortTest : public ::testing::Test {
protected:
  FtdiPortTest() {
    // What the port posts to the main thread waits in Main until a test calls RunUntil or
    // RunPending.
    Port.MainThread = Main.Poster();
    Port.OnOpen = [this](TDataPort&) { Record("open"); };
    Port.OnClose = [this](TDataPort&) { Record("close"); };
    Port.OnError = [this](TDataPort&, const std::string& message) { Record("error " + message); };
  }

  void Record(const std::string& event) {
    std::lock_guard lock(EventLock);
    Events.push_back(event);
    // The extra entry makes an exact comparison of the list fail, so those checks also catch an
    // event on the wrong thread.
    if (std::this_thread::get_id() != TestThread) Events.push_back("(off the main thread)");
  }
  void ClearEvents() {
    std::lock_guard lock(EventLock);
    Events.clear();
  }
  // Returns a copy, so callers can compare it without holding the lock while more events are
  // recorded.
  std::vector<std::string> EventList() {
    std::lock_guard lock(EventLock);
    return Events;
  }
  bool HasEvent(const std::string& event) {
    const auto events = EventList();
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  std::vector<std::string> Calls() {
    return Backend.Line->With([](TScriptLine& l) { return l.Calls; });
  }
  bool DeviceOpen() {
    return Backend.Line->With([](TScriptLine& l) { return l.Open; });
  }
  // A failed ASSERT_TRUE leaves only this helper, not the test that called it.
  void OpenActive(const std::string& text = "Keyro test:SER1") {
    Port.OpenPort(text);
    ASSERT_TRUE(Main.RunUntil([&] { return Port.Active(); }));
  }
  template <class F>
  void OnLine(F&& f) {
    Backend.Line->With([&](TScriptLine& l) { return f(l), 0; });
  }

  const std::thread::id TestThread = std::this_thread::get_id();
  TScriptBackend Backend;
  TMainQueue Main;
  std::mutex EventLock;
  std::vector<std::string> Events;
  // Declared last and so destroyed first, while the backend, the queue and the event list that its
  // callbacks use still exist.
  TDataPortFtdi Port{Backend};
};

}  // namespace

TEST_F(FtdiPortTest, OpensAndAppliesLineSettingsInOrder) {
  Port.OpenPort("Keyro test:SER1:COM1,19200,7,e,1.5,1");
  EXPECT_EQ(Port.DeviceDescription, "Keyro test");
  EXPECT_EQ(Port.SerialNumber, "SER1");
  // Active turns true only when Main runs the client's post, so this check does not race with the
  // client however fast it opens.
  EXPECT_FALSE(Port.Active());
  ASSERT_TRUE(Main.RunUntil([&] { return Port.Active(); }));
  // The settings arrive as driver codes: 1.5 stop bits as 1, parity e as 2, and the flow flag as
  // mode 1024 with 17 and 19 for XON and XOFF. The exact list also fixes the order, with a second
  // ResetDevice after the purge.
  EXPECT_THAT(Calls(), ElementsAre("OpenEx SER1 1", "ResetDevice", "SetBaudRate 19200", "SetDataCharacteristics 7 1 2",
                                   "SetFlowControl 1024 17 19", "SetTimeouts 100 100", "Purge 3", "ResetDevice"));
  EXPECT_THAT(EventList(), ElementsAre("open"));
}

TEST_F(FtdiPortTest, OpensBySerialNumberElseByDescription) {
  // A given serial number decides, and the description is used only without one. With neither, the
  // port reports the same error without calling OpenEx at all.
  struct TRow {
    const char* Text;
    const char* Open;
    const char* Error;
  } rows[] = {
      {"Keyro test:SER1", "OpenEx SER1 1", nullptr},
      {"Keyro test", "OpenEx Keyro test 2", nullptr},
      {":SER9", "OpenEx SER9 1", "error FT_OpenEx: Device not found"},
      {"", nullptr, "error FT_OpenEx: Device not found"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Text);
    // A fresh line gives the row an empty call log; a device left from the row before still holds
    // the old line, so its closing calls do not mix in.
    Backend.Line = std::make_shared<TScriptLine>();
    ClearEvents();
    Port.OpenPort(row.Text);
    ASSERT_TRUE(Main.RunUntil([&] { return !EventList().empty(); }));
    const std::vector<std::string> calls = Calls();
    if (row.Open)
      EXPECT_THAT(calls, ::testing::Contains(row.Open));
    else
      EXPECT_TRUE(calls.empty());
    // The second row starts with the port still open from the first and must report just "open",
    // so replacing a client gives no "close".
    EXPECT_THAT(EventList(), ElementsAre(row.Error ? row.Error : "open"));
    EXPECT_EQ(Port.Active(), row.Error == nullptr);
  }
}

TEST_F(FtdiPortTest, FailingSetupCallEndsTheClient) {
  // Fails each setup step in turn. The second ResetDevice reports under its own name,
  // FT_ResetDevice_2, so the two can be told apart in the message.
  struct TRow {
    const char* Call;
    int Nth;
    FT_STATUS Status;
    const char* Error;
  } rows[] = {
      {"ResetDevice", 1, FT_IO_ERROR, "error FT_ResetDevice: General IO error"},
      {"SetBaudRate", 1, FT_INVALID_BAUD_RATE, "error FT_SetBaudRate: Invalid baud rate"},
      {"SetDataCharacteristics", 1, FT_INVALID_PARAMETER, "error FT_SetDataCharacteristics: Invalid parameter"},
      {"SetFlowControl", 1, FT_INVALID_ARGS, "error FT_SetFlowControl: Invalid arguments"},
      {"SetTimeouts", 1, FT_NOT_SUPPORTED, "error FT_SetTimeouts: Other error"},
      {"Purge", 1, FT_OTHER_ERROR, "error FT_Purge: Unknown error"},
      {"ResetDevice", 2, FT_DEVICE_NOT_OPENED, "error FT_ResetDevice_2: Device not opened"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Error);
    Backend.Line = std::make_shared<TScriptLine>();
    OnLine([&](TScriptLine& l) {
      l.FailCall = row.Call;
      l.FailNth = row.Nth;
      l.FailStatus = row.Status;
    });
    ClearEvents();
    Port.OpenPort("Keyro test:SER1");
    ASSERT_TRUE(Main.RunUntil([&] { return !EventList().empty(); }));
    // A failed setup gives the error alone, with no "open" before it and no "close" after it.
    EXPECT_THAT(EventList(), ElementsAre(row.Error));
    EXPECT_FALSE(Port.Active());
    // The client releases the device on its own thread, possibly after the error was delivered, so
    // the test has to wait for it.
    EXPECT_TRUE(WaitUntil([&] { return !DeviceOpen(); }));
  }
}

TEST_F(FtdiPortTest, SendWritesChunksWhileTheDeviceHasRoom) {
  // The 1300 bytes go out as 512 + 512 + 276. A chunk reported as 0 counts as taken whole, but 100
  // of 512 stops the sending and gives false. A backlog of 513 prevents even the first write,
  // while exactly 512 still lets it through.
  struct TRow {
    const char* Name;
    uint32_t Backlog;
    uint32_t Takes;
    bool ReportZero;
    bool Result;
    std::vector<uint32_t> Chunks;
    size_t Taken;
  } rows[] = {
      {"all taken", 0, 0, false, true, {512, 512, 276}, 1300},
      {"zero reported for a whole chunk", 0, 0, true, true, {512, 512, 276}, 1300},
      {"short write stops", 0, 100, false, false, {512}, 100},
      {"device still busy sending", 513, 0, false, false, {}, 0},
      {"backlog at the limit still writes", 512, 0, false, true, {512, 512, 276}, 1300},
  };
  OpenActive();
  std::string data(1300, '\0');
  // Neighbouring bytes differ by 7, so a dropped or doubled byte shows in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    OnLine([&](TScriptLine& l) {
      l.Chunks.clear();
      l.FromHost.clear();
      l.TxBacklog = row.Backlog;
      l.WriteTakes = row.Takes;
      l.ReportZero = row.ReportZero;
    });
    EXPECT_EQ(Port.Send(data), row.Result);
    // Without HalfDuplex the writes happen inside Send, so the line can be checked at once.
    OnLine([&](TScriptLine& l) {
      EXPECT_EQ(l.Chunks, row.Chunks);
      EXPECT_EQ(l.FromHost, data.substr(0, row.Taken));
    });
  }
  // A short write or a busy device fails that one Send and does not end the connection.
  EXPECT_TRUE(Port.Active());
}

TEST_F(FtdiPortTest, SendNeedsAnActivePort) {
  // Tried before the first open, and again below after an open that failed.
  EXPECT_FALSE(Port.Send("x"));
  Port.OpenPort("Keyro test:NOPE");
  ASSERT_TRUE(Main.RunUntil([&] { return HasEvent("error FT_OpenEx: Device not found"); }));
  EXPECT_FALSE(Port.Send("x"));
}

TEST_F(FtdiPortTest, FailingDirectWriteEndsTheClient) {
  OpenActive();
  OnLine([](TScriptLine& l) {
    l.FailCall = "Write";
    l.FailStatus = FT_FAILED_TO_WRITE_DEVICE;
  });
  // The failure shows at once as false from Send, and later as an error event through Main, after
  // which the client lets go of the device.
  EXPECT_FALSE(Port.Send("abc"));
  ASSERT_TRUE(Main.RunUntil([&] { return HasEvent("error FT_Write: Failed to write"); }));
  EXPECT_FALSE(Port.Active());
  EXPECT_TRUE(WaitUntil([&] { return !DeviceOpen(); }));
}

TEST_F(FtdiPortTest, HalfDuplexOutputIsWrittenByTheClient) {
  Port.HalfDuplex = true;
  OpenActive();
  const std::string data(700, 'k');
  // Send only hands the data over here and returns true; the client writes it as 512 + 188 bytes,
  // so the test waits for all 700 to arrive.
  EXPECT_TRUE(Port.Send(data));
  ASSERT_TRUE(WaitUntil([&] { return Backend.Line->With([](TScriptLine& l) { return l.FromHost.size(); }) == 700; }));
  OnLine([&](TScriptLine& l) {
    EXPECT_EQ(l.FromHost, data);
    EXPECT_THAT(l.Chunks, ElementsAre(512, 188));
  });
}

TEST_F(FtdiPortTest, IncomingBytesReachTheBufferOnTheRightThread) {
  for (const bool mainThreadData : {false, true}) {
    SCOPED_TRACE(mainThreadData);
    // Atomic, because the client's thread may count while the test thread is waiting.
    std::atomic<int> onMain{0}, elsewhere{0};
    // A set OnDataAppear moves delivery to the main thread, and OnDataAppearUnsafe with it. With
    // an empty one, OnDataAppearUnsafe runs on the client's thread.
    Port.OnDataAppear = mainThreadData ? TPortEvent([](TDataPort&) {}) : TPortEvent();
    Port.OnDataAppearUnsafe = [&](TDataPort&) { ++(std::this_thread::get_id() == TestThread ? onMain : elsewhere); };
    Backend.Line = std::make_shared<TScriptLine>();
    OpenActive();
    OnLine([](TScriptLine& l) { l.ToHost = "0123456789"; });
    ASSERT_TRUE(Main.RunUntil([&] { return Port.InputSize() == 10; }));
    EXPECT_EQ(Port.Receive(100), "0123456789");
    EXPECT_EQ(onMain > 0, mainThreadData);
    EXPECT_EQ(elsewhere > 0, !mainThreadData);
    // OnDataAppearUnsafe refers to counters that end with this pass, so the port is closed while
    // they still exist.
    Port.ClosePort();
  }
}

TEST_F(FtdiPortTest, UnpluggingEndsTheClientWithAnError) {
  OpenActive();
  OnLine([](TScriptLine& l) { l.Unplugged = true; });
  // No data is moving, so the client notices the loss in its status polling, and the error names
  // FT_GetStatus.
  ASSERT_TRUE(Main.RunUntil([&] { return HasEvent("error FT_GetStatus: General IO error"); }));
  EXPECT_FALSE(Port.Active());
  EXPECT_TRUE(WaitUntil([&] { return !DeviceOpen(); }));
  EXPECT_THAT(EventList(), ElementsAre("open", "error FT_GetStatus: General IO error"));
}

TEST_F(FtdiPortTest, SettingsChangedWhileActiveAreAppliedWithoutReopening) {
  OpenActive();
  Port.SetBaudRate(57600);
  // Each applied change reports "open" again, so the event count tells when the first change is
  // done. Making the second one earlier could merge the two.
  ASSERT_TRUE(Main.RunUntil([&] { return EventList().size() == 2; }));
  Port.SetParity('M');
  ASSERT_TRUE(Main.RunUntil([&] { return EventList().size() == 3; }));
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "OpenEx SER1 1"), 1);
  // The parity change applies the baud rate again as well, hence 57600 twice, while OpenEx stays
  // at one call.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetBaudRate 57600"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetDataCharacteristics 8 0 3"), 1);
  EXPECT_THAT(EventList(), ElementsAre("open", "open", "open"));
  EXPECT_TRUE(Port.Active());
}

TEST_F(FtdiPortTest, ModemSignalsFollowTheLine) {
  int changes = 0;
  Port.OnModemStatus = [&](TDataPort&) { ++changes; };
  OpenActive();
  // The line starts with CTS and DSR on, and this first reading already counts as a change.
  ASSERT_TRUE(Main.RunUntil([&] { return changes == 1; }));
  TModemSignals signals = Port.ModemSignals();
  EXPECT_TRUE(signals.CTS && signals.DSR);
  EXPECT_FALSE(signals.RI || signals.DCD);

  OnLine([](TScriptLine& l) { l.Modem = 0xC0; });
  ASSERT_TRUE(Main.RunUntil([&] { return changes == 2; }));
  signals = Port.ModemSignals();
  EXPECT_TRUE(signals.RI && signals.DCD);
  EXPECT_FALSE(signals.CTS || signals.DSR);

  Port.SetDTR(true);
  Port.SetRTS(false);
  EXPECT_TRUE(Port.ModemSignals().DTR);
  const std::vector<std::string> calls = Calls();
  // Polling leaves no entries and no data is moving, so these two calls are the last in the list.
  EXPECT_THAT(std::vector<std::string>(calls.end() - 2, calls.end()), ElementsAre("SetDtr 1", "SetRts 0"));
}

TEST_F(FtdiPortTest, CloseReturnsWhileTheClientIsStuckInADeviceCall) {
  OpenActive();
  OnLine([](TScriptLine& l) { l.HangStatus = true; });
  // Makes sure the client is blocked inside GetStatus before ClosePort is called; otherwise the
  // close might meet a client that can still react.
  ASSERT_TRUE(WaitUntil([&] { return Backend.Line->With([](TScriptLine& l) { return l.Hanging; }); }));
  Port.ClosePort();
  EXPECT_FALSE(Port.Active());
  EXPECT_FALSE(Port.HasClient());
  EXPECT_THAT(EventList(), ElementsAre("open", "close"));
  // ClosePort has given up the client without waiting for it. The device stays open until the
  // blocked call returns and the client ends.
  EXPECT_TRUE(DeviceOpen());
  Backend.Line->Release();
  EXPECT_TRUE(WaitUntil([&] { return !DeviceOpen(); }));
  // The abandoned client must finish silently, without a second "close" or an error.
  EXPECT_THAT(EventList(), ElementsAre("open", "close"));
}

TEST_F(FtdiPortTest, CloseDoesNotWaitForTheMainThread) {
  int unsafe = 0;
  Port.OnDataAppear = [](TDataPort&) {};
  Port.OnDataAppearUnsafe = [&](TDataPort&) { ++unsafe; };
  OpenActive();
  OnLine([](TScriptLine& l) { l.ToHost = "late"; });
  // Main is not run here, so the client's post is still waiting when the port is closed.
  ASSERT_TRUE(WaitUntil([&] { return Main.Pending() > 0; }));
  Port.ClosePort();
  EXPECT_TRUE(WaitUntil([&] { return !DeviceOpen(); }));
  // The post of the closed client runs only now and must have no effect: no data event and no
  // bytes in the input buffer.
  Main.RunPending();
  EXPECT_EQ(unsafe, 0);
  EXPECT_EQ(Port.InputSize(), 0u);
}

TEST_F(FtdiPortTest, ClosingFromItsOwnOpenEvent) {
  // The handler closes the port while the event of that same client is still being delivered, so
  // ClosePort must not depend on the handler having returned.
  Port.OnOpen = [this](TDataPort&) {
    Record("open");
    Port.ClosePort();
  };
  Port.OpenPort("Keyro test:SER1");
  ASSERT_TRUE(Main.RunUntil([&] { return HasEvent("close"); }));
  EXPECT_FALSE(Port.Active());
  EXPECT_TRUE(WaitUntil([&] { return !DeviceOpen(); }));
  // Runs whatever the ended client may still have posted, to show that it adds no event.
  Main.RunPending();
  EXPECT_THAT(EventList(), ElementsAre("open", "close"));

  Port.OnOpen = [this](TDataPort&) { Record("open"); };
  // Closing from within the event must leave the port fit for another open.
  OpenActive();
  EXPECT_THAT(EventList(), ElementsAre("open", "close", "open"));
}
