#pragma once
// Carries the byte stream of a simulated USB device (the Fenra adapter, the key reader)
// over a UNIX stream socket in real time, as the serial port of an emulated FTDI chip
// carries it (QEMU's usb-serial device with a socket character device): what comes in
// is what the host wrote to the device, and what the device has ready goes out.
#include <atomic>
#include <functional>
#include <string>

#include "support/bytedevice.h"

class TStreamBridge {
public:
  // Runs f on the device's model with whatever lock guards it.
  using TWithModel = std::function<void(const std::function<void(TByteDeviceModel&)>&)>;

  explicit TStreamBridge(TWithModel withModel) : WithModel(std::move(withModel)) {}
  ~TStreamBridge();
  TStreamBridge(const TStreamBridge&) = delete;
  TStreamBridge& operator=(const TStreamBridge&) = delete;

  // Connects to the socket at path (waiting up to 10 s for it to appear), or with
  // listen makes it and waits for the one connection; false with a message.
  bool Open(const std::string& path, bool listen, std::string& error);
  // Runs until stop is set, the other side closes the stream or the device's plug is
  // pulled (a simulated fault: the stream is closed) (true), or the stream fails
  // (false with its message).
  bool Run(const std::atomic<bool>& stop, std::string& error);

private:
  bool Turn(std::string& error);

  TWithModel WithModel;
  int Stream = -1;
  int Listener = -1;
  std::string ListenPath;
};
