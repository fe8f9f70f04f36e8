#pragma once
// A simulated installation for demos, tests and benchmarks: a panel of either variant
// and a USB-CAN adapter on one simulated CAN bus, the adapter plugged into a virtual
// FTDI backend so that the real adapter driver and its I/O thread talk to it. The
// bus runs in real time; the I/O thread's calls on the virtual device advance it.
// An adapter driver opened on the backend must be closed before the installation
// goes away.
#include <functional>
#include <memory>
#include <string>

#include "adapters/ftdivirtual.h"
#include "sim/canbus.h"
#include "sim/panelsim.h"
#include "sim/simadapter.h"
#include "sim/simmodules.h"
#include "sim/simprofile.h"

class TSimulatedInstallation {
public:
  static constexpr const char* AdapterSerial = "FENRASIM1";
  static constexpr const char* AdapterDescription = "Fenra USB-CAN (simulated)";

  // The panel's demo content, or the memory image at imagePath; nullptr with a
  // message when the image cannot be loaded.
  static std::unique_ptr<TSimulatedInstallation> Create(TPanelVariant variant, const std::string& imagePath,
                                                        std::string& error, uint32_t bitRate = 50000);
  ~TSimulatedInstallation();

  TVirtualFtBackend& Backend() { return Ftdi; }
  TVirtualFtUnit& AdapterUnit() { return *Unit; }
  // The scenario the panel runs: "" its built-in demo, "none" none, else a scenario
  // file; false with the file's or the line's error (the panel then runs none).
  bool UseScenario(const std::string& option, std::string& error);
  // Lets the scenario's time jump forward by seconds.
  void SkipScenario(double seconds);
  // Runs f on the panel (and the bus) while the I/O thread is held off.
  void WithPanel(const std::function<void(TPanelSim&, TSimBus&, TSimAdapter&)>& f);
  // Runs f on the reprogrammable modules (the panel's own modules of types 1..13 and
  // those added) while the I/O thread is held off.
  void WithModules(const std::function<void(TSimModuleSet&, TSimBus&)>& f);
  // Adds the modules of a --sim-modules text; false with a message for a bad one.
  bool AddModules(const std::string& spec, std::string& error);
  // Switches the faults (simfaults.h) to exactly these: the panel's own, and those
  // of the adapter, which strike when the panel is part-way through a transfer.
  void SetFaults(TSimFaults faults);
  // The МАСТЕР key the panel holds, or that of its demo content when it holds none.
  std::string MasterKey();
  // Makes the panel, the adapter, its USB link and the modules work as quickly as
  // the profile says (the ideal one from the start).
  void UseProfile(const TSimHardwareProfile& profile);
  // Bus time taken by the frames carried so far, both directions.
  uint64_t BusBusyUs();
  // Pulls the adapter's plug and plugs it in again as a new device with the same
  // serial number, the adapter keeping its state; returns the new device.
  TVirtualFtUnit& Replug();

private:
  TSimulatedInstallation(TPanelVariant variant, uint32_t bitRate);
  void StrikeAdapterFaults(bool write);
  TSimBus Bus;
  TPanelSim Panel;
  TSimModuleSet Modules;
  std::shared_ptr<TSimAdapter> Adapter;
  TVirtualFtBackend Ftdi;
  std::shared_ptr<TVirtualFtUnit> Unit;
};
