/*
 * Builds a simulated panel, its modules and an adapter on one bus, and plugs the adapter into a
 * virtual FTDI unit for a driver to open. Later calls reach the simulation through WithPanel and
 * WithModules, which run a callback inside the unit's WithModel; answers are copied out to locals
 * there. In the other direction, the panel reports the middle of a transfer, and the faults chosen
 * for it then strike the adapter.
 */
#include "session/siminstallation.h"

#include "sim/scenario.h"

TSimulatedInstallation::TSimulatedInstallation(TPanelVariant variant, uint32_t bitRate)
    : Bus(bitRate, bcReal), Panel(variant) {}

TSimulatedInstallation::~TSimulatedInstallation() = default;

std::unique_ptr<TSimulatedInstallation> TSimulatedInstallation::Create(TPanelVariant variant,
                                                                       const std::string& imagePath,
                                                                       std::string& error, uint32_t bitRate) {
  std::unique_ptr<TSimulatedInstallation> site(new TSimulatedInstallation(variant, bitRate));
  if (imagePath.empty()) {
    site->Panel.LoadDefaults();
  } else if (!site->Panel.LoadMemoryFile(imagePath, error)) {
    return nullptr;
  }
  // The modules are taken from the panel, so its memory must be filled by now. The adapter is
  // plugged in last, when the panel and modules are already on the bus.
  site->Modules.TakeFrom(site->Panel);
  site->Bus.Attach(site->Panel);
  site->Modules.AttachTo(site->Bus);
  site->Adapter = std::make_shared<TSimAdapter>(site->Bus);
  site->Unit = site->Ftdi.Plug(AdapterSerial, AdapterDescription, site->Adapter);
  TSimulatedInstallation* self = site.get();
  // A plain pointer is enough: the object keeps its address when the unique_ptr is passed on, and
  // the panel holding the callback is part of it.
  site->Panel.OnMidTransfer = [self](bool write) { self->StrikeAdapterFaults(write); };
  return site;
}

// Runs inside the panel, that is within a call of the adapter's device.
void TSimulatedInstallation::StrikeAdapterFaults(bool write) {
  constexpr uint32_t CorruptedPackets = 5;
  // The members are used directly, as WithPanel would enter the unit a second time from inside its
  // own call.
  if (Panel.HasFault(write ? sfUnplugWrite : sfUnplugRead)) Adapter->PullPlug();
  if (write) return;
  if (Panel.HasFault(sfAdapterChecksum)) Adapter->CorruptNextFrames(CorruptedPackets);
  if (Panel.HasFault(sfAdapterNoise)) Adapter->AddNoiseToNextFrames();
}

void TSimulatedInstallation::WithPanel(const std::function<void(TPanelSim&, TSimBus&, TSimAdapter&)>& f) {
  Unit->WithModel([&](TByteDeviceModel&) { f(Panel, Bus, *Adapter); });
}

void TSimulatedInstallation::WithModules(const std::function<void(TSimModuleSet&, TSimBus&)>& f) {
  Unit->WithModel([&](TByteDeviceModel&) { f(Modules, Bus); });
}

bool TSimulatedInstallation::AddModules(const std::string& spec, std::string& error) {
  std::vector<TSimModuleSpec> specs;
  // The whole text is parsed before the simulation is touched, so a bad one adds no modules.
  if (!ParseSimModules(spec, specs, error)) return false;
  WithModules([&](TSimModuleSet& modules, TSimBus&) { AddSimModules(modules, specs); });
  return true;
}

void TSimulatedInstallation::SetFaults(TSimFaults faults) {
  WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { panel.Faults = faults; });
}

std::string TSimulatedInstallation::MasterKey() {
  std::string key;
  WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) {
    key = panel.MasterKey();
    // A panel with no master key of its own answers with its default one.
    if (key.empty()) key = panel.DefaultMasterKey();
  });
  return key;
}

void TSimulatedInstallation::UseProfile(const TSimHardwareProfile& profile) {
  Unit->SetUsbFrame(profile.UsbFrameUs);
  WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter& adapter) {
    panel.UseProfile(profile);
    adapter.UseProfile(profile);
    // Reaches the modules present now; modules added later are not given these times here.
    for (size_t i = 0; i < Modules.Count(); ++i) {
      Modules.Item(i).EraseUsPerPage = profile.ModuleEraseUsPerPage;
      Modules.Item(i).PageWriteUs = profile.ModulePageWriteUs;
    }
  });
}

uint64_t TSimulatedInstallation::BusBusyUs() {
  uint64_t busy = 0;
  WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) { busy = bus.Stats().BusyUs; });
  return busy;
}

TVirtualFtUnit& TSimulatedInstallation::Replug() {
  // Once unplugged the old device calls the adapter no more, so the new one has it alone.
  Unit->Unplug();
  // The same adapter goes into the new unit, so the panel, bus and modules carry on with their
  // state.
  Unit = Ftdi.Plug(AdapterSerial, AdapterDescription, Adapter);
  return *Unit;
}

// "none" removes the scenario, an empty option takes the demo for the panel's variant, and
// anything else is a file to load. When loading fails, the panel is left with no scenario, not
// with the previous one.
bool TSimulatedInstallation::UseScenario(const std::string& option, std::string& error) {
  std::shared_ptr<TScenario> scenario;
  if (option != "none") {
    scenario = std::make_shared<TScenario>();
    const bool loaded = option.empty() ? ParseScenario(DemoScenarioText(Panel.Variant()), Panel.Variant(), *scenario, error)
                                       : LoadScenarioFile(option, Panel.Variant(), *scenario, error);
    if (!loaded) scenario.reset();
  }
  WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { panel.SetScenario(scenario); });
  return option == "none" || scenario;
}

void TSimulatedInstallation::SkipScenario(double seconds) {
  // Seconds become whole microseconds, 1.5 giving 1500000; the value must not be negative, as it
  // is converted to an unsigned type.
  WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { panel.SkipScenario(uint64_t(seconds * 1e6)); });
}
