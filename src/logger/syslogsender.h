#pragma once
// One UDP socket that sends syslog datagrams to a receiver resolved when it is opened.
#include <sys/socket.h>

#include <cstdint>
#include <string>

class TSyslogSender {
public:
  TSyslogSender() = default;
  ~TSyslogSender();
  TSyslogSender(const TSyslogSender&) = delete;
  TSyslogSender& operator=(const TSyslogSender&) = delete;

  // Resolves the host (a name or a numeric address) and creates the socket.
  bool Open(const std::string& host, uint16_t port);
  bool IsOpen() const { return Fd >= 0; }
  // Sends the text as one datagram; false when it did not go out whole.
  bool Send(const std::string& datagram);
  void Close();

private:
  int Fd = -1;
  sockaddr_storage Address{};
  socklen_t AddressSize = 0;
};

// The name of this machine; empty when the system does not tell it.
std::string LocalHostName();
