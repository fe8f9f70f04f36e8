#pragma once
// A CAN interface of the Linux kernel (SocketCAN): any adapter the kernel drives
// (USB sticks, PCI cards, a board's own controller) and the virtual vcan and vxcan
// devices. The program does not configure the interface (that needs administrator
// rights): it reads its state and bit rate and tells the user the command that
// brings it up at the panel's rate.
#include <cstdint>
#include <string>
#include <vector>

#include "model/canframe.h"

struct TCanInterfaceInfo {
  std::string Name;
  bool Up = false;
  // The link kind the kernel names: "can" for a real controller, "vcan", "vxcan" ...
  std::string Kind;
  // The controller's bit rate; 0 for a virtual interface, which has none.
  uint32_t BitRate = 0;
  // The controller's state: "error-active", "error-warning", "error-passive",
  // "bus-off", "stopped", "sleeping"; empty for a virtual interface.
  std::string State;
};

// The CAN interfaces the kernel has, in name order.
std::vector<TCanInterfaceInfo> ListCanInterfaces();
// Reads one interface; false with a message when there is none of that name or it is
// not a CAN interface.
bool ReadCanInterface(const std::string& name, TCanInterfaceInfo& info, std::string& error);
// Why the panel cannot be reached through the interface, with the command that
// makes it usable; empty when it can. A virtual interface needs only to be up.
std::string CanInterfaceProblem(const TCanInterfaceInfo& info, uint32_t bitRate);
// "can0 (can, 50 кбит/с, error-active)", "vcan0 (vcan, выключен)", for lists.
std::string CanInterfaceText(const TCanInterfaceInfo& info);

// What one look at the socket brought; BusOff is the error frame of a controller that
// has left the bus.
enum class TCanReceived { None, Frame, OwnFrame, Error, BusOff };

// A raw CAN socket bound to one interface, non-blocking. Only extended data frames
// are taken: the panel's bus carries nothing else, and other traffic is ignored.
class TSocketCan {
public:
  TSocketCan() = default;
  ~TSocketCan();
  TSocketCan(const TSocketCan&) = delete;
  TSocketCan& operator=(const TSocketCan&) = delete;

  // Opens the socket on the interface; false with a message.
  bool Open(const std::string& interfaceName, std::string& error);
  void Close();
  bool IsOpen() const { return Socket >= 0; }
  const std::string& InterfaceName() const { return Name; }

  // Sends an extended data frame; false when the kernel refused it or its queue is full.
  bool Send(const TCanFrame& frame);
  // Takes one waiting message. Frame: a frame of another node; OwnFrame: one of ours
  // the kernel has sent (its echo); Error or BusOff: an error frame, described in errorText.
  // ageUs: how long ago the kernel took the message in, by its own time stamp.
  TCanReceived Receive(TCanFrame& frame, std::string& errorText, uint64_t& ageUs);
  // Waits at most timeoutUs for something to read; false on a time-out.
  bool WaitReadable(uint64_t timeoutUs) const;
  // The last failure of the socket itself (the interface went down or away); empty
  // while it works.
  const std::string& Failure() const { return Failed; }

private:
  int Socket = -1;
  std::string Name;
  std::string Failed;
};

// The text of an error frame's classes and details.
std::string CanErrorText(uint32_t canId, const uint8_t* data);
