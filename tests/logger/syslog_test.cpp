/*
 * Checks the syslog side of the logger in two stages. SyslogText is first compared with finished
 * strings for both message layouts, then a whole logger sends to a real UDP socket on the loopback
 * address and the tests read what arrives. Datagrams wait in the receiver's queue, so a test may
 * log several messages before it reads the first.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "logger/logger.h"
#include "logger/logrecord.h"
#include "logger/syslogsender.h"
#include "loggertest.h"

namespace {

TDateTime Encode(const TDateTimeParts& parts) {
  TDateTime value = 0;
  // A function that returns a value can't use ASSERT_TRUE, so a bad date is reported and the test
  // goes on with 0.
  EXPECT_TRUE(TryEncodeDateTime(parts, value));
  return value;
}

// The number in angle brackets is 16 * 8 plus the level: 135 for level 7, 128 for level 0. Empty
// fields of the long layout each become "-", so the positions of the others stay fixed.
TEST(SyslogText, BuildsBothLayouts) {
  const TDateTime december = Encode({2026, 12, 20, 14, 3, 5, 123});
  const TDateTime january = Encode({2026, 1, 5, 9, 8, 7, 0});
  struct TCase {
    TLogRecord Record;
    const char* Text;
  } cases[] = {
      {{false, 16, 7, december, "pc1", "", "canusb", "", "", "PC->CAN: RAW_WRITE=[10 02]"},
       "<135>Dec 20 14:03:05 pc1 canusb: PC->CAN: RAW_WRITE=[10 02]"},
      {{false, 16, 3, december, "pc1", "", "conf", "42", "", "x"}, "<131>Dec 20 14:03:05 pc1 conf[42]: x"},
      {{false, 16, 0, january, "", "", "", "", "", ""}, "<128>Jan 05 09:08:07 - -"},
      {{true, 16, 7, december, "pc1", "", "canusb", "", "", "Пинг"},
       "<135>1 2026-12-20T14:03:05 pc1 canusb - - - Пинг"},
      {{true, 16, 4, january, "pc1", "sd", "app", "7", "id", "m"}, "<132>1 2026-01-05T09:08:07 pc1 app 7 id sd m"},
      {{true, 16, 0, january, "", "", "", "", "", ""}, "<128>1 2026-01-05T09:08:07 - - - - - -"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SyslogText(c.Record), c.Text);
}

// A UDP socket on an ephemeral loopback port standing in for the syslog receiver.
class TReceiver {
public:
  // Binding to port 0 lets the system choose a free port, and getsockname tells which. If either
  // call fails Port stays 0, which SyslogTest checks before using it.
  TReceiver() {
    Fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(Fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      Port = ntohs(address.sin_port);
  }
  ~TReceiver() { close(Fd); }

  // The next datagram; the time-out only guards against a datagram that never comes.
  std::optional<std::string> Next(int guardMs = 5000) const {
    pollfd wait{Fd, POLLIN, 0};
    if (poll(&wait, 1, guardMs) != 1) return std::nullopt;
    // Larger than the largest UDP payload over IPv4, 65507 bytes, so a datagram is never cut
    // short.
    char buffer[70000];
    const ssize_t size = recv(Fd, buffer, sizeof buffer, 0);
    if (size < 0) return std::nullopt;
    return std::string(buffer, static_cast<size_t>(size));
  }
  // Looks without waiting, and takes the datagram out of the queue if there is one.
  bool Empty() const { return !Next(0); }

  int Fd = -1;
  uint16_t Port = 0;
};

class SyslogTest : public LoggerTest {
protected:
  void SetUp() override {
    LoggerTest::SetUp();
    ASSERT_NE(Receiver.Port, 0);
    // With no log file, the error count in these tests speaks of sending alone unless a test names
    // a file.
    Logger.SetFileBase("");
    Logger.SetLogLevel(7);
    Logger.SetAppName("canusb");
    Logger.SetHostName("pc1");
    Logger.SetSyslogHost("127.0.0.1");
    Logger.SetSyslogPort(Receiver.Port);
  }
  TReceiver Receiver;
  TDLogger Logger;
};

// With a file set as well, each accepted line goes both ways: two datagrams and two lines in the
// file. Level 9 reaches neither.
TEST_F(SyslogTest, SendsEachLineAsOneDatagramInEitherLayout) {
  Logger.SetFileName(Path("canusb.log"));
  Logger.SetLogLevel(7);
  Logger.Log(7, "  PC -> Фенра: Пинг ");
  EXPECT_EQ(Receiver.Next(), "<135>Dec 20 14:03:05 pc1 canusb: PC -> Фенра: Пинг");
  Logger.SetSyslogFormat(true);
  Logger.Log(4, "Ошибка FT_Read()");
  EXPECT_EQ(Receiver.Next(), "<132>1 2026-12-20T14:03:05 pc1 canusb - - - Ошибка FT_Read()");
  Logger.Log(9, "above the log level");
  EXPECT_TRUE(Receiver.Empty());
  EXPECT_EQ(Lines("canusb.log-2026-12-20.txt").size(), 2u);
  EXPECT_EQ(Logger.ErrorCount(), 0u);
}

TEST_F(SyslogTest, TakesTheLocalHostNameWhenNoneIsSet) {
  Logger.SetHostName("");
  Logger.Log(0, "up");
  const std::string host = LocalHostName();
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(Receiver.Next(), "<128>Dec 20 14:03:05 " + host + " canusb: up");
  // The name found for the first message is kept in the settings.
  EXPECT_EQ(Logger.Settings().HostName, host);
}

TEST_F(SyslogTest, AFailedSendLosesOnlyThatMessage) {
  // The text exceeds the datagram limit, so the send fails as a whole and no part of it arrives
  // before "next".
  Logger.Log(7, std::string(70000, 'x'));  // larger than any UDP datagram
  EXPECT_EQ(Logger.ErrorCount(), 1u);
  Logger.Log(7, "next");
  EXPECT_EQ(Receiver.Next(), "<135>Dec 20 14:03:05 pc1 canusb: next");
}

// "two" must follow the port change although a socket to the first receiver is open. The tick 200
// later, the default close delay, closes the socket, and "three" shows that the next message opens
// it again towards the same receiver.
TEST_F(SyslogTest, ANewReceiverOrAClosedSocketConnectsAnew) {
  TReceiver other;
  Logger.Log(7, "one");
  Logger.SetSyslogPort(other.Port);
  Logger.Log(7, "two");
  Logger.Tick(TickNow + 200);
  Logger.Log(7, "three");
  EXPECT_EQ(Receiver.Next(), "<135>Dec 20 14:03:05 pc1 canusb: one");
  EXPECT_TRUE(Receiver.Empty());
  EXPECT_EQ(other.Next(), "<135>Dec 20 14:03:05 pc1 canusb: two");
  EXPECT_EQ(other.Next(), "<135>Dec 20 14:03:05 pc1 canusb: three");
}

}  // namespace
