#include "adapters/ftdivirtual.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// An open virtual device. Line settings are checked and kept; the byte stream, the
// baud rate, purges and resets go to the unit and its model.
class TVirtualFtHandle : public TFtDevice {
public:
  explicit TVirtualFtHandle(std::shared_ptr<TVirtualFtUnit> unit) : Unit(std::move(unit)) {}
  ~TVirtualFtHandle() override { Unit->Release(); }

  FT_STATUS ResetDevice() override { return Unit->HostReset(); }
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t) override {
    ReadTimeoutMs = readMs;
    return Unit->HostCheck();
  }
  FT_STATUS SetLatencyTimer(uint8_t ms) override { return Unit->HostLatency(ms); }
  FT_STATUS SetBaudRate(uint32_t bitsPerSecond) override {
    if (bitsPerSecond == 0) return FT_INVALID_BAUD_RATE;
    return Unit->HostBaudRate(bitsPerSecond);
  }
  FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override {
    if ((wordLength != 7 && wordLength != 8) || stopBits > 2 || parity > 4) return FT_INVALID_PARAMETER;
    return Unit->HostCheck();
  }
  FT_STATUS SetFlowControl(uint16_t mode, uint8_t, uint8_t) override {
    if (mode != FT_FLOW_NONE && mode != FT_FLOW_RTS_CTS && mode != FT_FLOW_DTR_DSR && mode != FT_FLOW_XON_XOFF)
      return FT_INVALID_PARAMETER;
    return Unit->HostCheck();
  }
  FT_STATUS Purge(uint32_t mask) override { return Unit->HostPurge(mask); }
  FT_STATUS GetStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) override {
    txBytes = 0;
    events = 0;
    return Unit->HostStatus(rxBytes);
  }
  FT_STATUS Read(uint8_t* buffer, uint32_t count, uint32_t& read) override;
  FT_STATUS Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override {
    written = 0;
    if (!buffer && count) return FT_INVALID_PARAMETER;
    const FT_STATUS status = Unit->HostWrite(buffer, count);
    if (status == FT_OK) written = count;
    return status;
  }
  FT_STATUS GetModemStatus(uint32_t& status) override {
    status = 0x30;  // CTS and DSR: the device is there and ready
    return Unit->HostCheck();
  }
  FT_STATUS SetDtr(bool) override { return Unit->HostCheck(); }
  FT_STATUS SetRts(bool) override { return Unit->HostCheck(); }
  FT_STATUS GetDeviceInfo(TFtDeviceDetail& detail) override {
    const FT_STATUS status = Unit->HostCheck();
    if (status == FT_OK) detail = Unit->Detail();
    return status;
  }
  uint32_t UsbFrameUs() const override { return uint32_t(Unit->UsbFrame()); }
  FT_STATUS GetDriverVersion(uint32_t& version) override {
    version = VirtualFtDriverVersion;
    return Unit->HostCheck();
  }

private:
  std::shared_ptr<TVirtualFtUnit> Unit;
  uint32_t ReadTimeoutMs = 0;
};

// Collects up to count bytes, polling the model every millisecond until the read
// time-out has passed; with a time-out of 0 it takes what is there and returns.
FT_STATUS TVirtualFtHandle::Read(uint8_t* buffer, uint32_t count, uint32_t& read) {
  read = 0;
  if (!buffer && count) return FT_INVALID_PARAMETER;
  const uint32_t wanted = Unit->ReadLimit(count);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadTimeoutMs);
  for (;;) {
    uint32_t taken = 0;
    const FT_STATUS status = Unit->HostTake(buffer + read, wanted - read, taken);
    if (status != FT_OK) return status;
    read += taken;
    if (read >= wanted || std::chrono::steady_clock::now() >= deadline) return FT_OK;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

std::shared_ptr<TVirtualFtUnit> TVirtualFtBackend::Plug(std::string serialNumber, std::string description,
                                                        std::shared_ptr<TByteDeviceModel> model) {
  if (!model) return nullptr;
  std::lock_guard guard(Lock);
  auto unit = std::make_shared<TVirtualFtUnit>(std::move(serialNumber), std::move(description), std::move(model),
                                               NextLocation++);
  Units.push_back(unit);
  return unit;
}

FT_STATUS TVirtualFtBackend::CreateDeviceInfoList(uint32_t& count) {
  std::lock_guard guard(Lock);
  std::erase_if(Units, [](const auto& unit) { return !unit->Plugged(); });
  Listed.clear();
  for (const auto& unit : Units) Listed.push_back(unit->Detail());
  count = uint32_t(Listed.size());
  return FT_OK;
}

FT_STATUS TVirtualFtBackend::GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) {
  std::lock_guard guard(Lock);
  if (index >= Listed.size()) return FT_DEVICE_NOT_FOUND;
  detail = Listed[index];
  return FT_OK;
}

// Opens the first free device of that serial number or description.
FT_STATUS TVirtualFtBackend::OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) {
  device.reset();
  if (how != FT_OPEN_BY_SERIAL_NUMBER && how != FT_OPEN_BY_DESCRIPTION) return FT_INVALID_PARAMETER;
  std::lock_guard guard(Lock);
  FT_STATUS status = FT_DEVICE_NOT_FOUND;
  for (const auto& unit : Units) {
    const std::string& name = how == FT_OPEN_BY_SERIAL_NUMBER ? unit->SerialNumber() : unit->Description();
    if (name != text) continue;
    const FT_STATUS claimed = unit->Claim();
    if (claimed == FT_OK) {
      device = std::make_unique<TVirtualFtHandle>(unit);
      return FT_OK;
    }
    if (status != FT_DEVICE_NOT_OPENED) status = claimed;  // "held elsewhere" says more than "gone"
  }
  return status;
}
