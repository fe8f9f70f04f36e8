// What the kernel says of its CAN interfaces: the list from sysfs, and the state and
// bit rate of one from a netlink link query (sysfs has no bit rate).
// net/if.h before the kernel's headers, which define some of its names again.
#include <net/if.h>
#include <linux/can/netlink.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "adapters/socketcan.h"

namespace {

const char* const ControllerStates[] = {"error-active", "error-warning", "error-passive", "bus-off", "stopped",
                                        "sleeping"};

bool IsCanType(const std::string& name) {
  std::ifstream type("/sys/class/net/" + name + "/type");
  int value = 0;
  return type >> value && value == ARPHRD_CAN;
}

// The attributes of one nested block, by type.
template <class F>
void ForEachAttribute(const rtattr* first, int length, F&& f) {
  for (const rtattr* attribute = first; RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length))
    f(*attribute);
}

void TakeCanData(const rtattr& data, TCanInterfaceInfo& info) {
  ForEachAttribute(static_cast<const rtattr*>(RTA_DATA(&data)), int(RTA_PAYLOAD(&data)), [&](const rtattr& item) {
    if (item.rta_type == IFLA_CAN_BITTIMING && RTA_PAYLOAD(&item) >= sizeof(can_bittiming)) {
      can_bittiming timing{};
      std::memcpy(&timing, RTA_DATA(&item), sizeof timing);
      info.BitRate = timing.bitrate;
    } else if (item.rta_type == IFLA_CAN_STATE && RTA_PAYLOAD(&item) >= sizeof(uint32_t)) {
      uint32_t state = 0;
      std::memcpy(&state, RTA_DATA(&item), sizeof state);
      if (state < std::size(ControllerStates)) info.State = ControllerStates[state];
    }
  });
}

void TakeLinkInfo(const rtattr& linkInfo, TCanInterfaceInfo& info) {
  ForEachAttribute(static_cast<const rtattr*>(RTA_DATA(&linkInfo)), int(RTA_PAYLOAD(&linkInfo)),
                   [&](const rtattr& item) {
                     if (item.rta_type == IFLA_INFO_KIND)
                       info.Kind.assign(static_cast<const char*>(RTA_DATA(&item)),
                                        strnlen(static_cast<const char*>(RTA_DATA(&item)), RTA_PAYLOAD(&item)));
                     else if (item.rta_type == IFLA_INFO_DATA)
                       TakeCanData(item, info);
                   });
}

// Asks the kernel for the link of this index; false when it gave no answer.
bool QueryLink(unsigned index, TCanInterfaceInfo& info) {
  const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (socket < 0) return false;
  struct {
    nlmsghdr Header;
    ifinfomsg Link;
  } request{};
  request.Header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
  request.Header.nlmsg_type = RTM_GETLINK;
  request.Header.nlmsg_flags = NLM_F_REQUEST;
  request.Link.ifi_family = AF_UNSPEC;
  request.Link.ifi_index = int(index);
  alignas(nlmsghdr) char reply[16384];
  ssize_t got = -1;
  timeval timeout{1, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (send(socket, &request, request.Header.nlmsg_len, 0) >= 0) got = recv(socket, reply, sizeof reply, 0);
  close(socket);
  bool found = false;
  for (size_t at = 0; got > 0 && at + sizeof(nlmsghdr) <= size_t(got);) {
    const auto* header = reinterpret_cast<const nlmsghdr*>(reply + at);
    if (header->nlmsg_len < sizeof(nlmsghdr) || at + header->nlmsg_len > size_t(got)) break;
    at += NLMSG_ALIGN(header->nlmsg_len);
    if (header->nlmsg_type != RTM_NEWLINK) continue;
    const auto* link = static_cast<const ifinfomsg*>(NLMSG_DATA(header));
    info.Up = (link->ifi_flags & IFF_UP) != 0;
    ForEachAttribute(IFLA_RTA(link), int(IFLA_PAYLOAD(header)), [&](const rtattr& attribute) {
      if (attribute.rta_type == IFLA_LINKINFO) TakeLinkInfo(attribute, info);
    });
    found = true;
  }
  return found;
}

}  // namespace

std::vector<TCanInterfaceInfo> ListCanInterfaces() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
    const std::string name = entry.path().filename().string();
    if (IsCanType(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<TCanInterfaceInfo> list;
  for (const std::string& name : names) {
    TCanInterfaceInfo info;
    std::string ignored;
    if (ReadCanInterface(name, info, ignored)) list.push_back(info);
  }
  return list;
}

bool ReadCanInterface(const std::string& name, TCanInterfaceInfo& info, std::string& error) {
  info = TCanInterfaceInfo{};
  info.Name = name;
  const unsigned index = name.empty() || name.size() >= IF_NAMESIZE ? 0 : if_nametoindex(name.c_str());
  if (index == 0) {
    error = "CAN-интерфейс " + name + " не найден";
    return false;
  }
  if (!IsCanType(name)) {
    error = name + " не является CAN-интерфейсом";
    return false;
  }
  if (!QueryLink(index, info)) {
    error = "CAN-интерфейс " + name + ": ядро не сообщило его состояние";
    return false;
  }
  return true;
}

std::string CanInterfaceProblem(const TCanInterfaceInfo& info, uint32_t bitRate) {
  const bool real = info.Kind == "can" || info.BitRate != 0;
  const std::string rate = std::to_string(bitRate);
  const std::string command = real ? "ip link set " + info.Name + " up type can bitrate " + rate
                                   : "ip link set " + info.Name + " up";
  if (!info.Up) return "CAN-интерфейс " + info.Name + " выключен. Включите его командой: sudo " + command;
  if (real && info.BitRate != bitRate)
    return "CAN-интерфейс " + info.Name + " работает на " + std::to_string(info.BitRate) + " бит/с, прибору нужно " +
           rate + " бит/с. Задайте скорость командами: sudo ip link set " + info.Name + " down; sudo " + command;
  return {};
}

std::string CanInterfaceText(const TCanInterfaceInfo& info) {
  std::string text = info.Name + " (" + (info.Kind.empty() ? std::string("can") : info.Kind);
  if (!info.Up) return text + ", выключен)";
  if (info.BitRate != 0) text += ", " + std::to_string(info.BitRate / 1000) + " кбит/с";
  if (!info.State.empty()) text += ", " + info.State;
  return text + ")";
}
