#pragma once
// The USB-CAN adapter driver: finds Fenra adapters among the FTDI devices, opens one
// by serial number and serves it with its own I/O thread. Senders queue frames with
// SendFrame (returns at once; true = queued and written in queue order); the main
// window drains FrameQueue. Every method is called on the main thread, which also
// calls WatchdogTimerTimer once a second to run the inactivity watchdog.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/canqueues.h"
#include "adapters/canreadthread.h"
#include "adapters/d2xx.h"
#include "adapters/fenrastats.h"
#include "logger/logger.h"
#include "model/canframe.h"
#include "support/fenrapacket.h"
#include "support/inifile.h"

// One attached FTDI device as EnumerateDevices lists it.
struct TFtDeviceInfo {
  uint32_t Index = 0;  // in the device list
  uint32_t Type = 0;
  uint32_t Id = 0;
  std::string SerialNumber;
  std::string Description;
};

class TFenra : public TFrameSink {
public:
  static constexpr uint32_t WatchdogIntervalMs = 1000;
  static constexpr int LeaveAsIs = 255;

  // The traffic log goes to logFolder (with its trailing separator) + "canusb.log".
  explicit TFenra(TFtBackend& backend, std::string logFolder = "");
  TFenra(const TFenra&) = delete;
  TFenra& operator=(const TFenra&) = delete;
  ~TFenra() override;

  // The devices whose description contains filter (all when empty); true when any was listed.
  bool EnumerateDevices(std::vector<TFtDeviceInfo>& list, const std::string& filter = "");
  // Closes, then starts the I/O thread for the adapter with this serial number.
  bool Open(const std::string& serialNumber);
  // Stops and frees the thread, resets the statistics and empties both queues.
  void Close();
  bool Active() const { return IsActive; }
  bool IsConnected() const;
  TCANReadThread* Thread() const { return Worker.get(); }

  // Queues the frame packet of an identifier and min(length, 8) data bytes, to be
  // written no sooner than holdUs after the last frame with a gap of its own; false
  // when not connected or the queue is full.
  bool SendFrame(uint32_t id, const uint8_t* data, size_t length, uint32_t holdUs = 0);
  bool SendFrame(const TCanFrame& frame) override;
  bool Transmitting(uint64_t& lastSentUs) const override;
  // The I/O thread holds a frame back until its gap after the last frame with a gap
  // has passed, timed where the frame is written to the device.
  bool HoldsFrames() const override { return true; }
  // The USB frame of the open device; a full-speed one until it is open.
  uint32_t LinkFrameUs() const override { return Worker ? Worker->UsbFrameUs() : 1000; }
  bool SendHeldFrame(const TCanFrame& frame, uint32_t gapUs) override;
  // Queues an adapter command payload; false without a thread.
  bool SendAdapterCommand(const uint8_t* bytes, size_t length);
  bool Ping();
  void RequestReset();

  // Channel mode 0-3 to apply; 255 leaves the adapter as it is. Read by the I/O thread.
  void SetChannelSetting(int mode) { Channel = mode; }
  int ChannelSetting() const { return Channel; }
  // Speed code to apply (0-8); 255 leaves the adapter as it is.
  void SetSpeedSetting(int code) { Speed = code; }
  int SpeedSetting() const { return Speed; }

  // The thread's fields; empty (255 for the speed, all bits clear) without a thread.
  std::string SerialNumber() const;
  std::string Description() const;
  std::string DriverVersion() const;
  std::string AdapterVersion() const;
  uint8_t ReportedSpeed() const;
  TFenraStateBits StateBits() const;
  bool CrcOk() const;
  bool LoaderReady() const;

  // Copies the thread's counters (when there is a thread) into Stats and returns them.
  TFenraStatistics GetStatistics();
  // The one-line state shown in the status bar.
  std::string StatusText() const;

  static constexpr const char* SettingsSection = "CAN_SETTINGS";
  // "CHANNEL", "SPEED" and "CAN_INACTIVITY_TIMEOUT"; missing values keep the current ones.
  virtual bool LoadSettings(const TIniFile& ini);
  virtual bool SaveSettings(TIniFile& ini) const;

  // Milliseconds without packets after which OnCANTimeout fires; 0 = watchdog off.
  // Setting a non-zero value (re)starts the watchdog and clears TimedOut.
  void SetCANInactivityTimeout(uint32_t ms);
  uint32_t CANInactivityTimeout() const { return InactivityTimeout; }
  bool WatchdogEnabled() const { return WatchdogOn; }
  // Set when the watchdog fired, cleared by every delivered frame.
  bool TimedOut() const { return HasTimedOut; }
  // The watchdog's timer: call every WatchdogIntervalMs on the main thread. Also
  // lets the traffic log release its file when idle.
  void WatchdogTimerTimer();

  bool LogEnabled() const { return Logging; }
  void SetLogEnabled(bool on) { Logging = on; }
  const std::string& LogFolder() const { return Folder; }
  TFtBackend& Backend() const { return Devices; }

  TCANFrameQueue FrameQueue{1024, 2048};
  TCANPacketQueue PacketQueue{1024, 2048};
  TDLogger Logger;
  TFenraStatistics Stats;
  // Handed to every new I/O thread; raised on that thread. OnFrame also clears TimedOut.
  TCANThreadEvents ThreadEvents;
  std::function<void(TFenra& sender)> OnCANTimeout;

private:
  std::string StatusOfVersion(const std::string& version) const;

  TFtBackend& Devices;
  const std::string Folder;
  std::unique_ptr<TCANReadThread> Worker;
  bool IsActive = false;
  bool WatchdogOn = false;
  uint32_t InactivityTimeout = 0;
  std::atomic<bool> HasTimedOut{false};
  std::atomic<bool> Logging{false};
  std::atomic<int> Channel{LeaveAsIs};
  std::atomic<int> Speed{LeaveAsIs};
};
