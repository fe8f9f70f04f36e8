#include "adapters/ftdikernel.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

#include "adapters/ftdilist.h"
#include "adapters/keyro.h"
#include "adapters/mainqueue.h"

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<uint8_t>;

struct TUsbDevice {
  std::string Vendor, Product, Serial, ProductText, Bus, DevNum;
};

const TUsbDevice Fenra{"0403", "6001", "FNR00017", "Fenra USB-CAN", "1", "5"};
const TUsbDevice Keyro{"0403", "6015", "KR000042", "KEYRO reader", "3", "7"};
const TUsbDevice Prolific{"067b", "2303", "PL000001", "USB-Serial Controller", "1", "9"};

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text << '\n'; }

// A sysfs tree and a /dev folder of their own, in a temporary folder, with
// pseudo-terminals standing in for the ttys of the USB serial ports.
class KernelFtdiTest : public ::testing::Test {
protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("tarvik-ftdikernel-" + std::to_string(getpid()));
    fs::remove_all(Root);
    fs::create_directories(Sys() / "class" / "tty");
    fs::create_directories(Root / "dev");
  }
  void TearDown() override {
    for (int fd : Fds) close(fd);
    Fds.clear();
    fs::remove_all(Root);
  }

  fs::path Sys() const { return Root / "sys"; }
  std::string Dev() const { return (Root / "dev").string(); }

  // A USB device with one interface whose serial port, bound to driver, is the tty
  // of that name, laid out as the kernel lays it out; returns the port's folder.
  fs::path AddPort(const std::string& tty, const std::string& driver, const TUsbDevice& usb) {
    const fs::path device = Sys() / "devices" / "pci0000:00" / "usb1" / ("1-" + std::to_string(++Ports));
    const fs::path port = device / (device.filename().string() + ":1.0") / tty;
    fs::create_directories(port / "tty" / tty);
    fs::create_directories(Sys() / "bus" / "usb-serial" / "drivers" / driver);
    WriteText(device / "idVendor", usb.Vendor);
    WriteText(device / "idProduct", usb.Product);
    WriteText(device / "serial", usb.Serial);
    WriteText(device / "product", usb.ProductText);
    WriteText(device / "busnum", usb.Bus);
    WriteText(device / "devnum", usb.DevNum);
    WriteText(port / "latency_timer", "16");
    fs::create_directory_symlink(Sys() / "bus" / "usb-serial" / "drivers" / driver, port / "driver");
    fs::create_directory_symlink(port, port / "tty" / tty / "device");
    fs::create_directory_symlink(port / "tty" / tty, Sys() / "class" / "tty" / tty);
    return port;
  }

  // Makes a pseudo-terminal the tty's device file; returns its master side. Probe is
  // the slave opened beside the backend's own handle, for looking at its settings.
  int AttachPty(const std::string& tty) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    fs::create_symlink(slave, Root / "dev" / tty);
    Probe = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(Probe, 0);
    Fds.push_back(master);
    Fds.push_back(Probe);
    return master;
  }

  std::unique_ptr<TFtDevice> OpenFenra(TKernelFtdiBackend& backend) {
    AddPort("ttyUSB0", "ftdi_sio", Fenra);
    Master = AttachPty("ttyUSB0");
    std::unique_ptr<TFtDevice> device;
    EXPECT_EQ(backend.OpenEx(Fenra.Serial, FT_OPEN_BY_SERIAL_NUMBER, device), FT_OK);
    return device;
  }

  termios2 ProbeSettings() const {
    termios2 settings{};
    EXPECT_EQ(ioctl(Probe, TCGETS2, &settings), 0);
    return settings;
  }

  // What the master side receives, up to count bytes or until nothing more comes.
  TBytes ReadMaster(size_t count) const {
    TBytes bytes(count);
    size_t got = 0;
    pollfd entry{Master, POLLIN, 0};
    while (got < count && poll(&entry, 1, 2000) > 0) {
      const ssize_t n = read(Master, bytes.data() + got, count - got);
      if (n <= 0) break;
      got += size_t(n);
    }
    bytes.resize(got);
    return bytes;
  }

  // Bytes written on the master side reach the slave's queue a moment later.
  static uint32_t WaitForRx(TFtDevice& device, uint32_t count) {
    uint32_t rx = 0, tx = 0, events = 0;
    for (int pass = 0; pass < 2000; ++pass) {
      if (device.GetStatus(rx, tx, events) != FT_OK || rx >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return rx;
  }

  fs::path Root;
  int Ports = 0;
  int Master = -1;
  int Probe = -1;
  std::vector<int> Fds;
};

TEST_F(KernelFtdiTest, ListsTheTtysOfTheFtdiDriverWithTheirUsbStringsAndIds) {
  AddPort("ttyUSB2", "ftdi_sio", Keyro);
  AddPort("ttyUSB1", "pl2303", Prolific);
  AddPort("ttyUSB10", "ftdi_sio", Fenra);
  fs::create_directories(Sys() / "class" / "tty" / "tty0");  // a virtual console: no device

  TKernelFtdiBackend backend(Sys().string(), Dev());
  const std::vector<TFtDeviceDetail> devices = ListFtdiDevices(backend);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].SerialNumber, Keyro.Serial);
  EXPECT_EQ(devices[0].Description, Keyro.ProductText);
  EXPECT_EQ(devices[0].Id, 0x04036015u);
  EXPECT_EQ(devices[0].Location, 0x0307u);
  EXPECT_EQ(devices[0].Flags, 0u);
  EXPECT_EQ(devices[1].SerialNumber, Fenra.Serial);
  EXPECT_EQ(devices[1].Description, Fenra.ProductText);
  EXPECT_EQ(devices[1].Id, 0x04036001u);

  TKernelFtdiBackend withoutSysfs((Root / "nowhere").string(), Dev());
  uint32_t count = 99;
  EXPECT_EQ(withoutSysfs.CreateDeviceInfoList(count), FT_OK);
  EXPECT_EQ(count, 0u);
}

TEST_F(KernelFtdiTest, OpensByEitherNameAndHoldsTheTtyExclusively) {
  TKernelFtdiBackend backend(Sys().string(), Dev());
  std::unique_ptr<TFtDevice> device = OpenFenra(backend);
  ASSERT_NE(device, nullptr);
  TFtDeviceDetail detail;
  ASSERT_EQ(device->GetDeviceInfo(detail), FT_OK);
  EXPECT_EQ(detail.SerialNumber, Fenra.Serial);
  EXPECT_EQ(detail.Description, Fenra.ProductText);
  int exclusive = 0;
  ASSERT_EQ(ioctl(Probe, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);

  std::unique_ptr<TFtDevice> second;
  EXPECT_EQ(backend.OpenEx(Fenra.ProductText, FT_OPEN_BY_DESCRIPTION, second), FT_DEVICE_NOT_OPENED);
  ASSERT_EQ(ListFtdiDevices(backend).size(), 1u);
  EXPECT_EQ(ListFtdiDevices(backend)[0].Flags, FT_FLAGS_OPENED);
  EXPECT_EQ(backend.OpenEx("NO-SUCH-SERIAL", FT_OPEN_BY_SERIAL_NUMBER, second), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(backend.OpenEx(Fenra.Serial, 0, second), FT_INVALID_PARAMETER);

  device.reset();
  EXPECT_EQ(ListFtdiDevices(backend)[0].Flags, 0u);
  EXPECT_EQ(backend.OpenEx(Fenra.ProductText, FT_OPEN_BY_DESCRIPTION, second), FT_OK);
}

// Raw mode: no byte is translated, held back for a line end or taken as a control
// character, in either direction.
TEST_F(KernelFtdiTest, CarriesEveryByteValueUnchangedBothWays) {
  TKernelFtdiBackend backend(Sys().string(), Dev());
  std::unique_ptr<TFtDevice> device = OpenFenra(backend);
  ASSERT_NE(device, nullptr);
  TBytes all(256);
  std::iota(all.begin(), all.end(), uint8_t(0));

  ASSERT_EQ(write(Master, all.data(), all.size()), ssize_t(all.size()));
  EXPECT_EQ(WaitForRx(*device, 256), 256u);
  TBytes got(300);
  uint32_t read = 0;
  ASSERT_EQ(device->Read(got.data(), uint32_t(got.size()), read), FT_OK);
  got.resize(read);
  EXPECT_EQ(got, all);

  uint32_t written = 0;
  ASSERT_EQ(device->Write(all.data(), uint32_t(all.size()), written), FT_OK);
  EXPECT_EQ(written, 256u);
  EXPECT_EQ(ReadMaster(all.size()), all);
}

TEST_F(KernelFtdiTest, PurgeAndResetDropTheBytesWaiting) {
  TKernelFtdiBackend backend(Sys().string(), Dev());
  std::unique_ptr<TFtDevice> device = OpenFenra(backend);
  ASSERT_NE(device, nullptr);
  const std::function<FT_STATUS()> drops[] = {[&] { return device->Purge(FT_PURGE_RX); },
                                              [&] { return device->ResetDevice(); }};
  for (const auto& drop : drops) {
    ASSERT_EQ(write(Master, "0123456789", 10), 10);
    ASSERT_EQ(WaitForRx(*device, 10), 10u);
    EXPECT_EQ(drop(), FT_OK);
    EXPECT_EQ(WaitForRx(*device, 0), 0u);
    uint8_t byte = 0;
    uint32_t read = 1;
    EXPECT_EQ(device->Read(&byte, 1, read), FT_OK);
    EXPECT_EQ(read, 0u);
  }
}

// Each rate as the tty holds it afterwards, input and output alike; 250000 and 31250
// have no termios speed code, and 115200 after them must not keep their input rate.
TEST_F(KernelFtdiTest, BaudRatesStandardOrNotReachTheTty) {
  TKernelFtdiBackend backend(Sys().string(), Dev());
  std::unique_ptr<TFtDevice> device = OpenFenra(backend);
  ASSERT_NE(device, nullptr);
  for (const uint32_t rate : {230400u, 250000u, 115200u, 31250u}) {
    SCOPED_TRACE(rate);
    ASSERT_EQ(device->SetBaudRate(rate), FT_OK);
    EXPECT_EQ(ProbeSettings().c_ospeed, rate);
    EXPECT_EQ(ProbeSettings().c_ispeed, rate);
  }
  ASSERT_EQ(device->SetDataCharacteristics(8, 2, 0), FT_OK);
  EXPECT_EQ(ProbeSettings().c_ospeed, 31250u) << "a custom rate outlives other line settings";
  EXPECT_EQ(device->SetBaudRate(0), FT_INVALID_BAUD_RATE);
}

// A pseudo-terminal forces eight data bits and no parity check, so these cases look
// at the stop bits and at which parity the bits would choose.
TEST_F(KernelFtdiTest, DataCharacteristicsAndFlowControlReachTheTty) {
  TKernelFtdiBackend backend(Sys().string(), Dev());
  std::unique_ptr<TFtDevice> device = OpenFenra(backend);
  ASSERT_NE(device, nullptr);
  struct TCase {
    uint8_t StopBits, Parity;
    tcflag_t Expected;
  };
  const TCase cases[] = {
      {0, 0, 0},       // one stop bit, no parity
      {2, 0, CSTOPB},  // two stop bits
      {0, 1, PARODD},  // odd
      {0, 2, 0},       // even
      {1, 3, CSTOPB | PARODD | CMSPAR},  // one and a half stop bits (sent as two), mark
      {0, 4, CMSPAR},                    // space
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.StopBits) << " " << int(c.Parity));
    ASSERT_EQ(device->SetDataCharacteristics(8, c.StopBits, c.Parity), FT_OK);
    EXPECT_EQ(ProbeSettings().c_cflag & (CSTOPB | PARODD | CMSPAR), c.Expected);
  }
  EXPECT_EQ(device->SetDataCharacteristics(9, 0, 0), FT_INVALID_PARAMETER);
  EXPECT_EQ(device->SetDataCharacteristics(8, 0, 5), FT_INVALID_PARAMETER);

  ASSERT_EQ(device->SetFlowControl(FT_FLOW_XON_XOFF, 0x11, 0x13), FT_OK);
  termios2 settings = ProbeSettings();
  EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
  EXPECT_EQ(settings.c_cc[VSTART], 0x11);
  EXPECT_EQ(settings.c_cc[VSTOP], 0x13);
  ASSERT_EQ(device->SetFlowControl(FT_FLOW_RTS_CTS, 0x11, 0x13), FT_OK);
  settings = ProbeSettings();
  EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(settings.c_cflag & CRTSCTS, tcflag_t(CRTSCTS));
  ASSERT_EQ(device->SetFlowControl(FT_FLOW_NONE, 0, 0), FT_OK);
  EXPECT_EQ(ProbeSettings().c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(device->SetFlowControl(0x800, 0, 0), FT_INVALID_PARAMETER);
}

TEST_F(KernelFtdiTest, ReadsWaitForTheRestUntilTheTimeoutAndWritesGiveUp) {
  TKernelFtdiBackend backend(Sys().string(), Dev());
  std::unique_ptr<TFtDevice> device = OpenFenra(backend);
  ASSERT_NE(device, nullptr);
  uint8_t bytes[8] = {};
  uint32_t read = 99;
  EXPECT_EQ(device->Read(bytes, sizeof bytes, read), FT_OK) << "a time-out of 0 returns at once";
  EXPECT_EQ(read, 0u);

  ASSERT_EQ(device->SetTimeouts(10000, 50), FT_OK);
  ASSERT_EQ(write(Master, "abc", 3), 3);
  std::thread late([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(write(Master, "def", 3), 3);
  });
  EXPECT_EQ(device->Read(bytes, 6, read), FT_OK);
  late.join();
  EXPECT_EQ(std::string(bytes, bytes + read), "abcdef");

  // Nobody reads the master side, so the pseudo-terminal fills and stops taking bytes.
  const TBytes many(1 << 20, 0x55);
  uint32_t written = 0;
  EXPECT_EQ(device->Write(many.data(), uint32_t(many.size()), written), FT_OK);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, many.size());
}

// The master side closing is the tty's device going away: whichever call meets it
// first fails, and so does every call after it, even those the tty is not asked for.
TEST_F(KernelFtdiTest, AVanishedDeviceFailsWithIoErrorFromThenOn) {
  const std::function<FT_STATUS(TFtDevice&)> firstCalls[] = {
      [](TFtDevice& device) {
        uint8_t byte = 0;
        uint32_t read = 0;
        return device.Read(&byte, 1, read);
      },
      [](TFtDevice& device) {
        uint32_t written = 0;
        return device.Write(reinterpret_cast<const uint8_t*>("x"), 1, written);
      },
      [](TFtDevice& device) {
        uint32_t rx = 0, tx = 0, events = 0;
        return device.GetStatus(rx, tx, events);
      },
  };
  for (size_t i = 0; i < std::size(firstCalls); ++i) {
    SCOPED_TRACE(i);
    TearDown();
    SetUp();
    TKernelFtdiBackend backend(Sys().string(), Dev());
    std::unique_ptr<TFtDevice> device = OpenFenra(backend);
    ASSERT_NE(device, nullptr);
    close(Master);
    std::erase(Fds, Master);
    EXPECT_EQ(firstCalls[i](*device), FT_IO_ERROR);
    TFtDeviceDetail detail;
    EXPECT_EQ(device->GetDeviceInfo(detail), FT_IO_ERROR);
    EXPECT_EQ(device->SetTimeouts(0, 0), FT_IO_ERROR);
  }
}

// A pseudo-terminal has no modem lines: the call fails, the device goes on working.
TEST_F(KernelFtdiTest, AnUnsupportedCallLeavesTheDeviceWorking) {
  TKernelFtdiBackend backend(Sys().string(), Dev());
  std::unique_ptr<TFtDevice> device = OpenFenra(backend);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->SetDtr(true), FT_NOT_SUPPORTED);
  uint32_t written = 0;
  EXPECT_EQ(device->Write(reinterpret_cast<const uint8_t*>("ok"), 2, written), FT_OK);
  EXPECT_EQ(ReadMaster(2), (TBytes{'o', 'k'}));
}

TEST_F(KernelFtdiTest, LatencyTimerIsWrittenToTheSerialPortsAttribute) {
  TKernelFtdiBackend backend(Sys().string(), Dev());
  std::unique_ptr<TFtDevice> device = OpenFenra(backend);
  ASSERT_NE(device, nullptr);
  const fs::path attribute = fs::canonical(Sys() / "class" / "tty" / "ttyUSB0" / "device") / "latency_timer";
  EXPECT_EQ(device->SetLatencyTimer(2), FT_OK);
  unsigned value = 0;
  std::ifstream(attribute) >> value;
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(device->SetLatencyTimer(0), FT_INVALID_PARAMETER);
}

// The key reader on the kernel's driver: listed, opened by its line, and a key touched
// on it (its line written to the tty) reported, as on the other routes.
TEST_F(KernelFtdiTest, TheKeyReaderWorksThroughTheKernelDriver) {
  AddPort("ttyUSB1", "ftdi_sio", Keyro);
  Master = AttachPty("ttyUSB1");
  TKernelFtdiBackend backend(Sys().string(), Dev());
  TMainQueue main;
  TKeyro keyro(backend);
  keyro.Port.MainThread = main.Poster();
  std::atomic<int> messages{0};
  keyro.NotifyWindow = [&](uint32_t message) { messages += message == KeyroDataMessage; };
  const std::vector<std::string> readers = keyro.ListReaders();
  ASSERT_EQ(readers, std::vector<std::string>{"KEYRO reader:KR000042"});
  keyro.Open(readers.front());
  ASSERT_TRUE(main.RunUntil([&] { return keyro.IsOpen(); }));

  const std::string line = "000012003F6A01\r\n";
  ASSERT_EQ(write(Master, line.data(), line.size()), ssize_t(line.size()));
  std::vector<TKeyroCode> codes;
  ASSERT_TRUE(main.RunUntil([&] {
    if (messages == 0) return false;
    const std::vector<TKeyroCode> got = keyro.ReadKeyCodes();
    codes.insert(codes.end(), got.begin(), got.end());
    return !codes.empty();
  }));
  EXPECT_EQ(codes, (std::vector<TKeyroCode>{{0x01, 0x6A, 0x3F, 0x00, 0x12, 0x00, 0x00}}));
  keyro.Close();
}

}  // namespace
