#pragma once
// The common face of the serial port components: a byte stream with an input buffer
// and events. Incoming bytes collect in the buffer and are announced by events; the
// owner takes them with Receive or looks at them with Peek.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

class TDataPort;

using TPortEvent = std::function<void(TDataPort& sender)>;
using TMsgEvent = std::function<void(TDataPort& sender, const std::string& message)>;

class TDataPort {
public:
  TDataPort() = default;
  TDataPort(const TDataPort&) = delete;
  TDataPort& operator=(const TDataPort&) = delete;
  virtual ~TDataPort() = default;

  bool Active() const { return IsActive; }

  virtual void SetActive(bool value) = 0;
  // settings: the port's own text form of what to open and how.
  virtual void OpenPort(const std::string& settings) = 0;
  virtual void ClosePort() = 0;
  virtual bool Send(const std::string& data) = 0;
  // Removes and returns up to count bytes from the input buffer.
  virtual std::string Receive(size_t count) = 0;
  // Returns up to count bytes from the input buffer, leaving them there.
  virtual std::string Peek(size_t count) const = 0;
  virtual size_t InputSize() const = 0;

  // An unassigned event is skipped. OnDataAppearUnsafe may be raised on the port's
  // own thread; the others on the owner's thread unless the port says otherwise.
  TPortEvent OnDataAppear;
  TPortEvent OnOpen;
  TPortEvent OnClose;
  TPortEvent OnModemStatus;
  TPortEvent OnDataAppearUnsafe;
  TMsgEvent OnError;

protected:
  void SetActiveFlag(bool value) { IsActive = value; }
  void Raise(const TPortEvent& event);
  void RaiseError(const std::string& message);

private:
  std::atomic<bool> IsActive{false};
};
