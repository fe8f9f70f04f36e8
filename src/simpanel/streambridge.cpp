#include "simpanel/streambridge.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t TurnUs = 500;
constexpr auto ConnectPatience = std::chrono::seconds(10);

bool AddressOf(const std::string& path, sockaddr_un& address, std::string& error) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    error = path + ": not a usable socket path";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool WriteAll(int stream, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t sent = send(stream, bytes, count, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    count -= size_t(sent);
  }
  return true;
}

}  // namespace

TStreamBridge::~TStreamBridge() {
  if (Stream >= 0) close(Stream);
  if (Listener >= 0) {
    close(Listener);
    unlink(ListenPath.c_str());
  }
}

bool TStreamBridge::Open(const std::string& path, bool listen, std::string& error) {
  sockaddr_un address;
  if (!AddressOf(path, address, error)) return false;
  const auto* raw = reinterpret_cast<const sockaddr*>(&address);
  if (listen) {
    Listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Listener < 0 || bind(Listener, raw, sizeof address) != 0 || ::listen(Listener, 1) != 0) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    ListenPath = path;
    Stream = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
  } else {
    const auto giveUp = std::chrono::steady_clock::now() + ConnectPatience;
    for (;;) {
      Stream = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (Stream >= 0 && connect(Stream, raw, sizeof address) == 0) break;
      const int failure = errno;
      if (Stream >= 0) close(Stream);
      Stream = -1;
      errno = failure;
      if ((failure != ENOENT && failure != ECONNREFUSED) || std::chrono::steady_clock::now() >= giveUp) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (Stream < 0) error = path + ": " + std::strerror(errno);
  return Stream >= 0;
}

bool TStreamBridge::Run(const std::atomic<bool>& stop, std::string& error) {
  while (!stop) {
    pollfd wanted{Stream, POLLIN, 0};
    const timespec timeout{0, long(TurnUs) * 1000};
    if (ppoll(&wanted, 1, &timeout, nullptr) < 0 && errno != EINTR) {
      error = std::strerror(errno);
      return false;
    }
    if (!Turn(error)) return error.empty();
  }
  return true;
}

// False when the stream ended: closed by the other side (no error) or failed.
bool TStreamBridge::Turn(std::string& error) {
  uint8_t incoming[4096];
  const ssize_t got = recv(Stream, incoming, sizeof incoming, MSG_DONTWAIT);
  // A virtual machine that powers off resets its end rather than closing it.
  if (got == 0 || (got < 0 && errno == ECONNRESET)) return false;
  if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    error = std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> outgoing;
  bool pulled = false;
  WithModel([&](TByteDeviceModel& model) {
    if (got > 0) model.HostWrite(incoming, size_t(got));
    model.Pump();
    outgoing.resize(model.HostAvailable());
    outgoing.resize(model.HostRead(outgoing.data(), outgoing.size()));
    pulled = model.PullsPlug();
  });
  // A pulled plug closes the stream, which unplugs the emulated chip.
  if (pulled) return false;
  if (outgoing.empty() || WriteAll(Stream, outgoing.data(), outgoing.size())) return true;
  error = std::strerror(errno);
  return false;
}
