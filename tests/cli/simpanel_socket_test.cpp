// tarvik-sim-panel behind UNIX sockets, as QEMU's emulated FTDI chips reach it: the
// simulated Fenra adapter answers a ping on its socket, the key reader sends the keys
// typed on standard input, and the program ends cleanly when the adapter's stream is
// closed.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "clitest.h"

namespace {

class SimPanelSocketTest : public CliTest {
protected:
  // Connects to the socket at path once the program has made it.
  int Connect(const std::string& path) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      const int stream = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      if (connect(stream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return stream;
      close(stream);
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return -1;
  }
  TRun Result;
  // What comes on the stream until it holds want, or 3 s pass.
  static std::string ReceiveUntil(int stream, const std::string& want) {
    std::string got;
    timeval timeout{3, 0};
    setsockopt(stream, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[256];
    while (got.find(want) == std::string::npos) {
      const ssize_t n = recv(stream, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, size_t(n));
    }
    return got;
  }
};

TEST_F(SimPanelSocketTest, AdapterAndKeyReaderSpeakOnTheirSockets) {
  Write("keys.txt", "0593\nzz\n");
  const std::string fenra = Path("fenra.sock"), keyro = Path("keyro.sock");
  std::thread program([&] {
    Result = RunCommand(std::string("(cat ") + Path("keys.txt") + " | " + TARVIK_SIM_PANEL + " --fenra-socket " + fenra +
                        " --keyro-socket " + keyro + " --listen guard)");
  });
  const int reader = Connect(keyro), adapter = Connect(fenra);
  ASSERT_GE(reader, 0);
  ASSERT_GE(adapter, 0);
  EXPECT_NE(ReceiveUntil(reader, "\r\n").find("05930000000000\r\n"), std::string::npos);

  const uint8_t ping[] = {0x10, 0x02, 0x80, 0x56, 0xD6, 0x10, 0x03};
  ASSERT_EQ(send(adapter, ping, sizeof ping, 0), ssize_t(sizeof ping));
  const std::string status = ReceiveUntil(adapter, std::string("\x10\x02\x80\x56", 4));
  EXPECT_NE(status.find(std::string("\x10\x02\x80\x56", 4)), std::string::npos) << "no status reply to the ping";

  close(adapter);
  close(reader);
  program.join();
  EXPECT_EQ(Result.Status, 0) << Result.Err;
  EXPECT_NE(Result.Out.find("guard panel on " + fenra + ", МАСТЕР key 05930000000000"), std::string::npos);
  EXPECT_NE(Result.Err.find("not a key code: zz"), std::string::npos) << Result.Err;
}

}  // namespace
