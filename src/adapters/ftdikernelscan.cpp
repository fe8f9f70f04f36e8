#include "adapters/ftdikernelscan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* KernelFtdiDriver = "ftdi_sio";
constexpr size_t SerialNumberLimit = 16;
constexpr size_t DescriptionLimit = 64;

// A sysfs attribute's text without its trailing newline; empty when it is missing.
std::string Attribute(const fs::path& folder, const char* name) {
  std::ifstream in(folder / name);
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

uint32_t NumberAttribute(const fs::path& folder, const char* name, int base) {
  const std::string text = Attribute(folder, name);
  return uint32_t(std::strtoul(text.c_str(), nullptr, base));
}

// The serial port device of a tty when the kernel's FTDI driver is bound to it.
bool FtdiPortOf(const fs::path& ttyClassEntry, fs::path& port) {
  std::error_code error;
  port = fs::canonical(ttyClassEntry / "device", error);
  if (error) return false;
  const fs::path driver = fs::read_symlink(port / "driver", error);
  return !error && driver.filename() == KernelFtdiDriver;
}

// The USB device is the nearest ancestor of the port that carries the vendor id
// (the folder in between is the USB interface).
bool UsbDeviceOf(const fs::path& port, const fs::path& sysRoot, fs::path& usb) {
  std::error_code error;
  for (fs::path folder = port.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
    if (folder == sysRoot) return false;
    if (fs::exists(folder / "idVendor", error)) {
      usb = folder;
      return true;
    }
  }
  return false;
}

TFtDeviceDetail DescribeUsb(const fs::path& usb) {
  TFtDeviceDetail detail;
  detail.Id = NumberAttribute(usb, "idVendor", 16) << 16 | (NumberAttribute(usb, "idProduct", 16) & 0xFFFF);
  detail.Location = NumberAttribute(usb, "busnum", 10) << 8 | (NumberAttribute(usb, "devnum", 10) & 0xFF);
  detail.SerialNumber = Attribute(usb, "serial").substr(0, SerialNumberLimit);
  detail.Description = Attribute(usb, "product").substr(0, DescriptionLimit);
  return detail;
}

bool NameOrder(const TKernelFtdiTty& a, const TKernelFtdiTty& b) {
  if (a.TtyName.size() != b.TtyName.size()) return a.TtyName.size() < b.TtyName.size();
  return a.TtyName < b.TtyName;
}

}  // namespace

std::vector<TKernelFtdiTty> ScanKernelFtdi(const std::string& sysRoot, const std::string& devRoot) {
  std::vector<TKernelFtdiTty> found;
  std::error_code error;
  const fs::path root = fs::canonical(sysRoot, error);
  if (error) return found;
  // Stepped by hand: the range form of the loop would throw on a failed step.
  for (fs::directory_iterator entry(root / "class" / "tty", error), end; !error && entry != end;
       entry.increment(error)) {
    fs::path port, usb;
    if (!FtdiPortOf(entry->path(), port) || !UsbDeviceOf(port, root, usb)) continue;
    TKernelFtdiTty tty;
    tty.TtyName = entry->path().filename().string();
    tty.DevicePath = (fs::path(devRoot) / tty.TtyName).string();
    tty.LatencyPath = (port / "latency_timer").string();
    tty.Detail = DescribeUsb(usb);
    found.push_back(std::move(tty));
  }
  std::sort(found.begin(), found.end(), NameOrder);
  return found;
}
