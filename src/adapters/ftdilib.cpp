/*
 * Lists and opens FTDI devices through libftdi. CreateDeviceInfoList takes a fresh scan into
 * Listed, and GetDeviceInfoDetail then answers from that stored list, so it must be called after
 * it. OpenEx does not use the list: it scans again with a new context, which the opened device
 * takes over.
 */
#include "adapters/ftdilib.h"

#include <ftdi.h>

#include "adapters/ftdilibdevice.h"
#include "adapters/ftdilibscan.h"

namespace {

// The chip's latency timer in ms: short, because the I/O threads poll for bytes and
// each poll that finds none waits for the timer.
constexpr unsigned char OpenLatencyMs = 2;

// The text must match exactly. A device whose strings could not be read never matches, so a search
// for it ends as not found.
bool Matches(const TLibFtdiFound& found, const std::string& text, uint32_t how) {
  if (found.Status != FT_OK) return false;
  return (how == FT_OPEN_BY_SERIAL_NUMBER ? found.Detail.SerialNumber : found.Detail.Description) == text;
}

// Opens the first free device that matches, with the context it is then bound to.
FT_STATUS OpenMatching(ftdi_context* context, const std::string& text, uint32_t how, TFtDeviceDetail& detail) {
  const TLibFtdiScan scan(context);
  FT_STATUS status = FT_DEVICE_NOT_FOUND;
  for (const TLibFtdiFound& found : scan.Found) {
    if (!Matches(found, text, how)) continue;
    if (ftdi_usb_open_dev(context, found.Device) == 0) {
      detail = found.Detail;
      return FT_OK;
    }
    // A match that will not open is remembered, but the search goes on: if two devices share a
    // description and the first is busy, the second is opened.
    status = FT_DEVICE_NOT_OPENED;
  }
  return status;
}

}  // namespace

TLibFtdiBackend::TLibFtdiBackend() : Context(ftdi_new()) {}

TLibFtdiBackend::~TLibFtdiBackend() {
  // ftdi_new returns null on failure, and ftdi_free must not be given that.
  if (Context) ftdi_free(Context);
}

FT_STATUS TLibFtdiBackend::CreateDeviceInfoList(uint32_t& count) {
  std::lock_guard guard(Lock);
  Listed.clear();
  const TLibFtdiScan scan(Context);
  for (const TLibFtdiFound& found : scan.Found) {
    // Unreadable devices are stored too, with their status, so that indexes run without gaps up to
    // the reported count.
    TListed listed{found.Status, found.Detail};
    if (found.Status == FT_OK) listed.Detail.Flags = LibFtdiBusyFlags(found.Device);
    Listed.push_back(std::move(listed));
  }
  count = uint32_t(Listed.size());
  return FT_OK;
}

FT_STATUS TLibFtdiBackend::GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) {
  std::lock_guard guard(Lock);
  if (index >= Listed.size()) return FT_DEVICE_NOT_FOUND;
  // On failure the caller's detail is left untouched.
  if (Listed[index].Status == FT_OK) detail = Listed[index].Detail;
  return Listed[index].Status;
}

FT_STATUS TLibFtdiBackend::OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) {
  device.reset();
  if (how != FT_OPEN_BY_SERIAL_NUMBER && how != FT_OPEN_BY_DESCRIPTION) return FT_INVALID_PARAMETER;
  ftdi_context* context = ftdi_new();
  if (!context) return FT_DEVICE_NOT_FOUND;  // no USB subsystem: nothing to find
  TFtDeviceDetail detail;
  const FT_STATUS status = OpenMatching(context, text, how, detail);
  if (status != FT_OK) {
    // Until a device object exists the context belongs to this method; afterwards the device's
    // destructor frees it.
    ftdi_free(context);
    return status;
  }
  ftdi_set_latency_timer(context, OpenLatencyMs);
  detail.Flags = FT_FLAGS_OPENED;
  device = std::make_unique<TLibFtdiDevice>(context, detail);
  return FT_OK;
}
