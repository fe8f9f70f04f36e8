#pragma once
// A link to the panel through a Fenra adapter and its I/O thread, as the program's
// main window runs it: frames leave through the driver's packet queue and arrive in
// its frame queue; waiting lets real time pass in steps of a timer's period, and
// once a second the adapter is pinged and the inactivity watchdog runs.
#include <chrono>
#include <string>

#include "adapters/d2xx.h"
#include "adapters/fenra.h"
#include "session/panellink.h"
#include "support/fenrapacket.h"

class TFenraLink : public TPanelLink {
public:
  static constexpr unsigned DutyPeriodMs = 1000;
  static constexpr unsigned ConnectLimitMs = 3000;

  // The driver's traffic log goes to logFolder (with its trailing separator).
  explicit TFenraLink(TFtBackend& backend, std::string logFolder = "");

  // Opens the adapter with this serial number at the speed code and waits, at most
  // ConnectLimitMs, until it is connected; false with "Фенра не подключен." otherwise.
  bool Open(const std::string& serialNumber, std::string& error, int speedCode = FenraPanelSpeed);

  TFrameSink& Sink() override { return Driver; }
  bool Receive(TCanFrame& frame) override { return Driver.FrameQueue.Pop(frame); }
  void Wait(unsigned ms, uint64_t dueUs = 0) override;
  // The driver's status text once its I/O thread has ended.
  std::string Fault() const override;

  TFenra& Adapter() { return Driver; }
  // Pings the adapter once a second while set (the menu's "Пингование Фенра").
  bool PingEnabled = true;

private:
  using TClock = std::chrono::steady_clock;
  void RunDuties(TClock::time_point now);

  TFenra Driver;
  TClock::time_point NextTurn{};
  TClock::time_point NextDuty{};
};
