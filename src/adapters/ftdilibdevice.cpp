/*
 * Maps the D2XX-style device calls onto libftdi, with a receive buffer between the chip and the
 * caller. Fill brings bytes in and TakeBuffered hands them out; GetStatus uses the first, Read
 * both. Unread bytes lie in Rx from RxStart to the end. A failed transfer in Fill or Write sets
 * Failed for good, while a failed control call only returns its error. There is no locking, so one
 * thread at a time may use a device.
 */
#include "adapters/ftdilibdevice.h"

#include <ftdi.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

// Limits the unread bytes held here; once it is reached, Fill stops asking the chip until the
// caller reads some.
constexpr size_t RxCapacity = 65536;
constexpr size_t FillChunk = 4096;

// Control calls report failure by a negative result.
FT_STATUS Control(int result) { return result < 0 ? FT_IO_ERROR : FT_OK; }

// Clamped so that one part cannot spill into its neighbour's byte when the version is packed.
uint8_t VersionByte(int part) { return uint8_t(std::clamp(part, 0, 255)); }

}  // namespace

uint32_t LibFtdiVersion() {
  const ftdi_version_info info = ftdi_get_library_version();
  // Version 1.5.0, for example, becomes 0x010500.
  return uint32_t(VersionByte(info.major)) << 16 | uint32_t(VersionByte(info.minor)) << 8 | VersionByte(info.micro);
}

TLibFtdiDevice::TLibFtdiDevice(ftdi_context* context, TFtDeviceDetail detail)
    : Context(context), Detail(std::move(detail)), DefaultWriteTimeoutMs(context->usb_write_timeout) {}

TLibFtdiDevice::~TLibFtdiDevice() {
  ftdi_usb_close(Context);
  ftdi_free(Context);
}

FT_STATUS TLibFtdiDevice::ResetDevice() {
  if (Failed) return FT_IO_ERROR;
  // Bytes received before the reset are dropped, so that later reads do not return them.
  Rx.clear();
  RxStart = 0;
  return Control(ftdi_usb_reset(Context));
}

FT_STATUS TLibFtdiDevice::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
  if (Failed) return FT_IO_ERROR;
  ReadTimeoutMs = readMs;
  // The library's field is an int, hence the cap. The value saved at construction lets a later 0
  // bring the library's own time-out back.
  Context->usb_write_timeout = writeMs ? int(std::min<uint32_t>(writeMs, INT_MAX)) : DefaultWriteTimeoutMs;
  return FT_OK;
}

FT_STATUS TLibFtdiDevice::SetLatencyTimer(uint8_t ms) {
  if (Failed) return FT_IO_ERROR;
  if (ms == 0) return FT_INVALID_PARAMETER;
  return Control(ftdi_set_latency_timer(Context, ms));
}

FT_STATUS TLibFtdiDevice::SetBaudRate(uint32_t bitsPerSecond) {
  if (Failed) return FT_IO_ERROR;
  if (bitsPerSecond == 0 || bitsPerSecond > INT_MAX) return FT_INVALID_BAUD_RATE;
  const int result = ftdi_set_baudrate(Context, int(bitsPerSecond));
  // libftdi returns -1 for a rate the chip cannot produce and other negative values for USB
  // trouble, so only -1 is reported as a bad rate.
  return result == -1 ? FT_INVALID_BAUD_RATE : Control(result);
}

FT_STATUS TLibFtdiDevice::SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
  if (Failed) return FT_IO_ERROR;
  // Checked before the casts below, because the numbers are passed on as libftdi's enum values
  // without translation.
  if ((wordLength != 7 && wordLength != 8) || stopBits > 2 || parity > 4) return FT_INVALID_PARAMETER;
  return Control(ftdi_set_line_property(Context, ftdi_bits_type(wordLength), ftdi_stopbits_type(stopBits),
                                        ftdi_parity_type(parity)));
}

FT_STATUS TLibFtdiDevice::SetFlowControl(uint16_t mode, uint8_t xon, uint8_t xoff) {
  if (Failed) return FT_IO_ERROR;
  switch (mode) {
    case FT_FLOW_NONE: return Control(ftdi_setflowctrl(Context, SIO_DISABLE_FLOW_CTRL));
    case FT_FLOW_RTS_CTS: return Control(ftdi_setflowctrl(Context, SIO_RTS_CTS_HS));
    case FT_FLOW_DTR_DSR: return Control(ftdi_setflowctrl(Context, SIO_DTR_DSR_HS));
    case FT_FLOW_XON_XOFF: return Control(ftdi_setflowctrl_xonxoff(Context, xon, xoff));
    default: return FT_INVALID_PARAMETER;
  }
}

FT_STATUS TLibFtdiDevice::Purge(uint32_t mask) {
  if (Failed) return FT_IO_ERROR;
  if (mask & FT_PURGE_RX) {
    // The local buffer has to be emptied along with the chip's, or the next Read would return
    // bytes from before the purge.
    Rx.clear();
    RxStart = 0;
    if (ftdi_tciflush(Context) < 0) return FT_IO_ERROR;
  }
  if ((mask & FT_PURGE_TX) && ftdi_tcoflush(Context) < 0) return FT_IO_ERROR;
  return FT_OK;
}

FT_STATUS TLibFtdiDevice::Fill() {
  if (Failed) return FT_IO_ERROR;
  // When everything has been read the buffer restarts at the front without moving any bytes.
  if (RxStart == Rx.size()) {
    Rx.clear();
    RxStart = 0;
  }
  const size_t room = RxCapacity - (Rx.size() - RxStart);
  // A full buffer is no error: GetStatus still reports the bytes waiting.
  if (room == 0) return FT_OK;
  // Read bytes are squeezed out only when another chunk might pass the capacity. With 62000 bytes
  // held and RxStart at 60000, 62000 + 4096 exceeds 65536, so the 2000 unread bytes move to the
  // front.
  if (RxStart > 0 && Rx.size() + FillChunk > RxCapacity) {
    Rx.erase(Rx.begin(), Rx.begin() + ptrdiff_t(RxStart));
    RxStart = 0;
  }
  const size_t chunk = std::min(room, FillChunk);
  const size_t end = Rx.size();
  // Grown by the whole chunk so the library can write in place, then trimmed to what came; a
  // negative result adds nothing.
  Rx.resize(end + chunk);
  const int got = ftdi_read_data(Context, Rx.data() + end, int(chunk));
  Rx.resize(end + size_t(std::max(got, 0)));
  if (got < 0) Failed = true;
  return got < 0 ? FT_IO_ERROR : FT_OK;
}

size_t TLibFtdiDevice::TakeBuffered(uint8_t* buffer, size_t count) {
  const size_t n = std::min(count, Rx.size() - RxStart);
  // With nothing to copy the pointer may be null, as Read accepts a null buffer for a count of 0.
  if (n) std::memcpy(buffer, Rx.data() + RxStart, n);
  RxStart += n;
  return n;
}

FT_STATUS TLibFtdiDevice::GetStatus(uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) {
  rxBytes = txBytes = events = 0;
  const FT_STATUS status = Fill();
  if (status == FT_OK) rxBytes = uint32_t(Rx.size() - RxStart);
  return status;
}

// Takes what is buffered, then reads from the chip until count bytes have come or
// the read time-out has passed; with a time-out of 0 the chip is asked once.
FT_STATUS TLibFtdiDevice::Read(uint8_t* buffer, uint32_t count, uint32_t& read) {
  read = 0;
  if (!buffer && count) return FT_INVALID_PARAMETER;
  if (Failed) return FT_IO_ERROR;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadTimeoutMs);
  read = uint32_t(TakeBuffered(buffer, count));
  // A short count is still FT_OK. With 100 bytes wanted, 40 buffered, a time-out of 0 and 20 more
  // from the chip, one pass runs and read ends at 60.
  while (read < count) {
    const FT_STATUS status = Fill();
    read += uint32_t(TakeBuffered(buffer + read, count - read));
    if (status != FT_OK) return read ? FT_OK : status;  // the bytes first, the error on the next call
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  return FT_OK;
}

FT_STATUS TLibFtdiDevice::Write(const uint8_t* buffer, uint32_t count, uint32_t& written) {
  written = 0;
  if (!buffer && count) return FT_INVALID_PARAMETER;
  if (Failed) return FT_IO_ERROR;
  if (count == 0) return FT_OK;
  // The count is capped to fit an int, so callers must go by written rather than assume that all
  // was taken.
  const int result = ftdi_write_data(Context, buffer, int(std::min<uint32_t>(count, INT_MAX)));
  if (result < 0) {
    Failed = true;
    return FT_IO_ERROR;
  }
  written = uint32_t(result);
  return FT_OK;
}

FT_STATUS TLibFtdiDevice::GetModemStatus(uint32_t& status) {
  status = 0;
  if (Failed) return FT_IO_ERROR;
  unsigned short lines = 0;
  const FT_STATUS result = Control(ftdi_poll_modem_status(Context, &lines));
  // The status stays 0 on failure, and the device remains usable because this is a control call.
  if (result == FT_OK) status = lines;
  return result;
}

FT_STATUS TLibFtdiDevice::SetDtr(bool on) {
  if (Failed) return FT_IO_ERROR;
  return Control(ftdi_setdtr(Context, on ? 1 : 0));
}

FT_STATUS TLibFtdiDevice::SetRts(bool on) {
  if (Failed) return FT_IO_ERROR;
  return Control(ftdi_setrts(Context, on ? 1 : 0));
}

FT_STATUS TLibFtdiDevice::GetDeviceInfo(TFtDeviceDetail& detail) {
  if (Failed) return FT_IO_ERROR;
  // Answers with the details stored at opening, without asking the device.
  detail = Detail;
  return FT_OK;
}

FT_STATUS TLibFtdiDevice::GetDriverVersion(uint32_t& version) {
  // Filled in even for a failed device, since the version comes from the library.
  version = LibFtdiVersion();
  return Failed ? FT_IO_ERROR : FT_OK;
}
