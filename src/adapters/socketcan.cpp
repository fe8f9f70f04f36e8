#include "adapters/socketcan.h"

// net/if.h before the kernel's headers, which define some of its names again.
#include <net/if.h>
#include <linux/can.h>
#include <linux/can/error.h>
#include <linux/can/raw.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The error classes the program reports; the others (lost arbitration, protocol
// violations on single frames) are everyday events on a busy bus.
constexpr can_err_mask_t ReportedErrors = CAN_ERR_BUSOFF | CAN_ERR_CRTL | CAN_ERR_RESTARTED | CAN_ERR_TX_TIMEOUT;

std::string SystemText(int code) { return std::strerror(code); }

// The kernel stamps each message with the wall clock when it takes it in.
uint64_t MessageAgeUs(msghdr& message) {
  for (cmsghdr* item = CMSG_FIRSTHDR(&message); item; item = CMSG_NXTHDR(&message, item)) {
    if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SO_TIMESTAMP) continue;
    timeval stamp{};
    std::memcpy(&stamp, CMSG_DATA(item), sizeof stamp);
    timeval now{};
    gettimeofday(&now, nullptr);
    const int64_t age = (int64_t(now.tv_sec) - stamp.tv_sec) * 1'000'000 + (now.tv_usec - stamp.tv_usec);
    return age > 0 ? uint64_t(age) : 0;
  }
  return 0;
}

bool SetOption(int socket, int level, int name, int value) {
  return setsockopt(socket, level, name, &value, sizeof value) == 0;
}

}  // namespace

TSocketCan::~TSocketCan() { Close(); }

void TSocketCan::Close() {
  if (Socket >= 0) close(Socket);
  Socket = -1;
}

bool TSocketCan::Open(const std::string& interfaceName, std::string& error) {
  Close();
  Name = interfaceName;
  Failed.clear();
  const unsigned index = interfaceName.size() < IF_NAMESIZE ? if_nametoindex(interfaceName.c_str()) : 0;
  if (index == 0) {
    error = "CAN-интерфейс " + interfaceName + " не найден";
    return false;
  }
  Socket = socket(PF_CAN, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, CAN_RAW);
  if (Socket < 0) {
    error = "CAN-интерфейс " + interfaceName + ": " + SystemText(errno);
    return false;
  }
  const can_err_mask_t errors = ReportedErrors;
  sockaddr_can address{};
  address.can_family = AF_CAN;
  address.can_ifindex = int(index);
  // Our own frames come back once the kernel has sent them: that tells when they left.
  const bool ready = setsockopt(Socket, SOL_CAN_RAW, CAN_RAW_ERR_FILTER, &errors, sizeof errors) == 0 &&
                     SetOption(Socket, SOL_CAN_RAW, CAN_RAW_RECV_OWN_MSGS, 1) &&
                     SetOption(Socket, SOL_SOCKET, SO_TIMESTAMP, 1) &&
                     bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!ready) {
    error = "CAN-интерфейс " + interfaceName + ": " + SystemText(errno);
    Close();
    return false;
  }
  return true;
}

bool TSocketCan::Send(const TCanFrame& frame) {
  if (Socket < 0) return false;
  can_frame raw{};
  raw.can_id = (frame.Id & CAN_EFF_MASK) | CAN_EFF_FLAG;
  raw.can_dlc = std::min<uint8_t>(frame.Len, CAN_MAX_DLEN);
  std::memcpy(raw.data, frame.Data.data(), raw.can_dlc);
  if (write(Socket, &raw, sizeof raw) == ssize_t(sizeof raw)) return true;
  // A full queue is a busy bus; anything else is the interface failing.
  if (errno != ENOBUFS && errno != EAGAIN) Failed = "CAN-интерфейс " + Name + ": " + SystemText(errno);
  return false;
}

TCanReceived TSocketCan::Receive(TCanFrame& frame, std::string& errorText, uint64_t& ageUs) {
  if (Socket < 0) return TCanReceived::None;
  for (;;) {
    can_frame raw{};
    iovec part{&raw, sizeof raw};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timeval))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(Socket, &message, MSG_DONTWAIT);
    if (got < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        Failed = "CAN-интерфейс " + Name + ": " + SystemText(errno);
      return TCanReceived::None;
    }
    if (got != ssize_t(sizeof raw)) continue;
    ageUs = MessageAgeUs(message);
    if (raw.can_id & CAN_ERR_FLAG) {
      errorText = CanErrorText(raw.can_id, raw.data);
      return (raw.can_id & CAN_ERR_BUSOFF) ? TCanReceived::BusOff : TCanReceived::Error;
    }
    // Standard frames and remote requests belong to others on the bus.
    if (!(raw.can_id & CAN_EFF_FLAG) || (raw.can_id & CAN_RTR_FLAG)) continue;
    frame = TCanFrame{};
    frame.Id = raw.can_id & CAN_EFF_MASK;
    frame.Len = std::min<uint8_t>(raw.can_dlc, CAN_MAX_DLEN);
    std::memcpy(frame.Data.data(), raw.data, frame.Len);
    return (message.msg_flags & MSG_CONFIRM) ? TCanReceived::OwnFrame : TCanReceived::Frame;
  }
}

bool TSocketCan::WaitReadable(uint64_t timeoutUs) const {
  if (Socket < 0) return false;
  pollfd wanted{Socket, POLLIN, 0};
  const timespec timeout{time_t(timeoutUs / 1'000'000), long(timeoutUs % 1'000'000) * 1000};
  return ppoll(&wanted, 1, &timeout, nullptr) > 0;
}

std::string CanErrorText(uint32_t canId, const uint8_t* data) {
  if (canId & CAN_ERR_BUSOFF) return "шина отключена (bus-off)";
  if (canId & CAN_ERR_RESTARTED) return "контроллер перезапущен";
  if (canId & CAN_ERR_TX_TIMEOUT) return "кадр не отправлен (тайм-аут передачи)";
  if (canId & CAN_ERR_CRTL) {
    const uint8_t state = data[1];
    if (state & (CAN_ERR_CRTL_RX_PASSIVE | CAN_ERR_CRTL_TX_PASSIVE)) return "ошибки на шине (error-passive)";
    if (state & (CAN_ERR_CRTL_RX_WARNING | CAN_ERR_CRTL_TX_WARNING)) return "ошибки на шине (error-warning)";
    if (state & (CAN_ERR_CRTL_RX_OVERFLOW | CAN_ERR_CRTL_TX_OVERFLOW)) return "переполнение буфера контроллера";
    if (state & CAN_ERR_CRTL_ACTIVE) return "шина в норме (error-active)";
  }
  return "ошибка CAN";
}
