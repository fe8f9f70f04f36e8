#pragma once
// A stand-in for the Fenra USB-CAN adapter: the device model behind a virtual FTDI
// device. It reads the host's packets, answers the adapter commands (ping, speed,
// channel, reset) and carries CAN frames between the host and a simulated bus, where
// it is one node.
//
// The bus hangs on both channels unless the wiring says otherwise. A channel carries
// traffic when it is wired and the adapter's speed is the bus's bit rate; frames
// meet the bus only through the active channel, and are lost while it is silent.
// Automatic selection moves to the other channel when the active one falls silent.
//
// With a real-time bus, Pump brings the bus up to the clock; with a virtual bus the
// caller runs it, and Pump only collects the frames that arrived. The model has one
// caller at a time (the virtual device's lock); the bus has a lock of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/canbus.h"
#include "sim/simprofile.h"
#include "sim/simport.h"
#include "support/bytedevice.h"
#include "support/fenrapacket.h"

// Bit rate of a speed code 0-7; 0 for another code.
uint32_t FenraSpeedBitRate(uint8_t code);

struct TSimAdapterStats {
  uint64_t FramesToBus = 0;
  uint64_t FramesToHost = 0;
  uint64_t FramesLost = 0;   // no traffic on the active channel, or the host-side buffer full
  uint64_t BadPackets = 0;   // from the host: wrong checksum, broken shape, too long
  uint64_t Commands = 0;     // adapter commands carried out
  uint64_t Resets = 0;       // "R" commands
};

class TSimAdapter : public TByteDeviceModel {
public:
  // Joins the bus. The speed starts at the bus's bit rate when a code has it, else at
  // the panel speed; the channel mode starts at automatic selection on CAN1.
  explicit TSimAdapter(TSimBus& bus);

  void HostWrite(const uint8_t* bytes, size_t count) override;
  void Pump() override;
  size_t HostAvailable() const override;
  size_t HostRead(uint8_t* bytes, size_t count) override;
  // The USB chip was reset: unread bytes both ways are gone.
  void HostReset() override;

  // The three characters after "V" in the status reply; "205" by default.
  void SetFirmwareVersion(const std::string& digits);
  void SetErrorByte(uint8_t error);
  void SetWiring(bool can1, bool can2);
  // The next count frame packets towards the host carry a wrong checksum.
  void CorruptNextFrames(uint32_t count);
  // Stray bytes of a noisy line go with the next frame packets towards the host, in
  // turn before a packet and inside one.
  void AddNoiseToNextFrames();
  // Pulls the adapter's plug: the virtual device it is plugged into is gone after the
  // call it runs in.
  void PullPlug() { PlugPulled = true; }
  bool PullsPlug() override;

  // The adapter's processor takes profile.AdapterFrameUs for each frame either way,
  // and the host's bytes reach it only at the start of a USB frame.
  void UseProfile(const TSimHardwareProfile& profile) { Timing = profile; }

  uint8_t SpeedCode() const { return Speed; }
  uint8_t StateByte() const { return State; }
  TSimAdapterStats Stats() const { return Counters; }

private:
  void HandlePacket(const TFenraHeld& held);
  void HandleFrame(const std::vector<uint8_t>& payload);
  void HandleCommand(const std::vector<uint8_t>& payload);
  void ReplyStatus();
  void SetState(uint8_t state);
  void Reply(std::initializer_list<uint8_t> payload);
  void FrameToHost(const TCanFrame& frame);
  bool HasTraffic(int channel) const;
  void UpdateState();
  void DropRead();
  void AddNoise(size_t start);

  TSimPort Port;
  std::vector<uint8_t> FromHost;
  std::vector<uint8_t> ToHost;
  size_t ToHostRead = 0;
  std::string Firmware = "205";
  uint8_t Speed = FenraPanelSpeed;
  uint8_t State = 0x02;
  uint8_t Error = 0;
  bool Wired[2] = {true, true};
  uint32_t CorruptFrames = 0;
  size_t NoisyFrames = 0;  // noise chunks still to go out with frames
  bool PlugPulled = false;
  TSimAdapterStats Counters;
  TSimHardwareProfile Timing;
};
