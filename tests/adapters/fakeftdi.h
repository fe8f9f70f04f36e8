/*
 * TFakeLine holds the state the test and the adapter's thread share, TFakeDevice serves it through
 * the device interface, and TFakeBackend lists devices and opens them. Fed bytes queue in ToHost
 * until Read takes them; bytes passed to Write pile up in FromHost, where the test inspects them.
 * The backend entry and the open device share ownership of a line, so its counters, faults and
 * unread bytes outlast a close and meet the next open. Where both locks are needed, the backend's
 * is taken before the line's.
 */
#pragma once
// A scripted byte pipe standing in for the adapter's USB device: the test feeds the
// bytes the host will read, looks at what the host wrote and injects faults. Reads
// honour the read time-out the host set, where 0 means waiting without end.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "adapters/d2xx.h"

using TBytes = std::vector<uint8_t>;

struct TFakeLine {
  // Test side.
  void Feed(const TBytes& bytes) {
    // Changed is not signalled here, so a Read already waiting picks these bytes up only after its
    // time-out or ReleaseReads.
    std::lock_guard guard(M);
    ToHost.insert(ToHost.end(), bytes.begin(), bytes.end());
  }
  TBytes Written() {
    std::lock_guard guard(M);
    return FromHost;
  }
  template <class F>
  auto With(F&& f) {
    // The mutex is not recursive: f must not call Feed, Written, With or ReleaseReads, or it
    // deadlocks. The result is returned by value.
    std::lock_guard guard(M);
    return f(*this);
  }
  void ReleaseReads() {
    std::lock_guard guard(M);
    // Stays set, so later phantom reads no longer wait either.
    Released = true;
    Changed.notify_all();
  }

  std::mutex M;
  std::condition_variable Changed;
  TBytes ToHost, FromHost;
  uint32_t Backlog = 0;             // bytes the device claims it still has to send
  uint32_t WriteOverclaim = 0;      // added to the written count a Write reports
  // A fault is returned on each matching call until the test sets it back to FT_OK.
  FT_STATUS StatusFault = FT_OK;
  FT_STATUS ReadFault = FT_OK;
  FT_STATUS WriteFault = FT_OK;
  bool PhantomBytes = false;        // the status shows bytes a Read then waits for
  bool Released = false;
  uint32_t ReadTimeout = 0;
  uint8_t Latency = 0;
  int Resets = 0, Purges = 0, BlockedReads = 0;
  uint64_t Passes = 0;              // status calls
  bool Open = false;
};

class TFakeDevice : public TFtDevice {
public:
  TFakeDevice(std::shared_ptr<TFakeLine> line, TFtDeviceDetail detail) : Line(std::move(line)), Detail(std::move(detail)) {
    // Open follows the lifetime of the device object: destroying it is what closes the line.
    Line->With([](TFakeLine& l) { return l.Open = true; });
  }
  ~TFakeDevice() override {
    Line->With([](TFakeLine& l) { return l.Open = false; });
  }
  FT_STATUS ResetDevice() override {
    return Line->With([](TFakeLine& l) { return ++l.Resets, FT_OK; });
  }
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t) override {
    return Line->With([&](TFakeLine& l) { return l.ReadTimeout = readMs, FT_OK; });
  }
  FT_STATUS SetLatencyTimer(uint8_t ms) override {
    return Line->With([&](TFakeLine& l) { return l.Latency = ms, FT_OK; });
  }
  FT_STATUS SetBaudRate(uint32_t) override { return FT_OK; }
  FT_STATUS SetDataCharacteristics(uint8_t, uint8_t, uint8_t) override { return FT_OK; }
  FT_STATUS SetFlowControl(uint16_t, uint8_t, uint8_t) override { return FT_OK; }
  FT_STATUS Purge(uint32_t) override {
    return Line->With([](TFakeLine& l) { return ++l.Purges, FT_OK; });
  }
  FT_STATUS GetStatus(uint32_t& rx, uint32_t& tx, uint32_t& events) override {
    return Line->With([&](TFakeLine& l) {
      ++l.Passes;
      // With PhantomBytes an empty queue reports 1 and three queued bytes still report 3.
      rx = static_cast<uint32_t>(std::max<size_t>(l.ToHost.size(), l.PhantomBytes ? 1 : 0));
      tx = l.Backlog;
      events = 0;
      return l.StatusFault;
    });
  }
  FT_STATUS Read(uint8_t* buffer, uint32_t count, uint32_t& read) override {
    // The lock is taken directly, not through With, because the wait must release it; otherwise
    // ReleaseReads could never get in.
    std::unique_lock lock(Line->M);
    TFakeLine& l = *Line;
    read = 0;
    if (l.ReadFault != FT_OK) return l.ReadFault;
    if (l.ToHost.empty() && l.PhantomBytes) {
      // Counted before the wait begins, so a test can tell that a Read is under way.
      ++l.BlockedReads;
      const auto released = [&] { return l.Released; };
      if (l.ReadTimeout == 0) {
        l.Changed.wait(lock, released);
      } else {
        l.Changed.wait_for(lock, std::chrono::milliseconds(l.ReadTimeout), released);
      }
    }
    // Takes what is there: a request for 10 with 4 queued gives 4, and a wait that timed out on an
    // empty queue gives 0 with FT_OK.
    read = static_cast<uint32_t>(std::min<size_t>(count, l.ToHost.size()));
    std::copy_n(l.ToHost.begin(), read, buffer);
    l.ToHost.erase(l.ToHost.begin(), l.ToHost.begin() + read);
    return FT_OK;
  }
  FT_STATUS Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override {
    return Line->With([&](TFakeLine& l) {
      written = 0;
      if (l.WriteFault != FT_OK) return l.WriteFault;
      l.FromHost.insert(l.FromHost.end(), buffer, buffer + count);
      // Only the reported count is raised: 7 bytes with an overclaim of 3 report 10, while
      // FromHost grows by 7.
      written = count + l.WriteOverclaim;
      // The cast gives both returns one type, which a lambda with a deduced result needs.
      return FT_STATUS(FT_OK);
    });
  }
  FT_STATUS GetModemStatus(uint32_t& status) override { return status = 0, FT_OK; }
  FT_STATUS SetDtr(bool) override { return FT_OK; }
  FT_STATUS SetRts(bool) override { return FT_OK; }
  FT_STATUS GetDeviceInfo(TFtDeviceDetail& detail) override { return detail = Detail, FT_OK; }
  FT_STATUS GetDriverVersion(uint32_t& version) override { return version = 0x00020812, FT_OK; }

private:
  std::shared_ptr<TFakeLine> Line;
  TFtDeviceDetail Detail;
};

// Devices listed in order; one whose serial number is empty fails to be listed.
class TFakeBackend : public TFtBackend {
public:
  struct TEntry {
    TFtDeviceDetail Detail;
    std::shared_ptr<TFakeLine> Line = std::make_shared<TFakeLine>();
  };

  TFakeLine& Add(const std::string& serial, const std::string& description) {
    TEntry entry;
    entry.Detail.SerialNumber = serial;
    entry.Detail.Description = description;
    std::lock_guard guard(M);
    Entries.push_back(entry);
    // The entry is copied into the vector but the copy shares the line, and the line lives on the
    // heap, so this reference survives later growth of Entries.
    return *Entries.back().Line;
  }
  FT_STATUS CreateDeviceInfoList(uint32_t& count) override {
    std::lock_guard guard(M);
    // Entries that fail to be listed count too, so the indexes of those after them do not shift.
    count = static_cast<uint32_t>(Entries.size());
    return FT_OK;
  }
  FT_STATUS GetDeviceInfoDetail(uint32_t index, TFtDeviceDetail& detail) override {
    std::lock_guard guard(M);
    if (index >= Entries.size() || Entries[index].Detail.SerialNumber.empty()) return FT_DEVICE_NOT_FOUND;
    detail = Entries[index].Detail;
    return FT_OK;
  }
  FT_STATUS OpenEx(const std::string& text, uint32_t how, std::unique_ptr<TFtDevice>& device) override {
    std::lock_guard guard(M);
    ++Opens;
    for (const TEntry& e : Entries) {
      if (how != FT_OPEN_BY_SERIAL_NUMBER || e.Detail.SerialNumber != text) continue;
      // The line's lock is free again before the constructor takes it below. The backend's lock
      // spans both steps, so two opens cannot both find the line closed.
      if (e.Line->With([](TFakeLine& l) { return l.Open; })) return FT_DEVICE_NOT_OPENED;
      device = std::make_unique<TFakeDevice>(e.Line, e.Detail);
      return FT_OK;
    }
    return FT_DEVICE_NOT_FOUND;
  }

  std::mutex M;
  std::vector<TEntry> Entries;
  int Opens = 0;
};
