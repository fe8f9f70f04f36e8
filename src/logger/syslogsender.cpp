/*
 * Sends datagrams over an unconnected UDP socket and reads the local host name. Open resolves the
 * receiver once and keeps its address for every later Send, until Close or another Open.
 */
#include "logger/syslogsender.h"

#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TSyslogSender::~TSyslogSender() { Close(); }

bool TSyslogSender::Open(const std::string& host, uint16_t port) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  // Stops at the first address for which a socket can be created; this doesn't show that the
  // receiver is reachable.
  for (const addrinfo* a = found; a && Fd < 0; a = a->ai_next) {
    Fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (Fd < 0) continue;
    // Copied because the resolver's list is freed below.
    std::memcpy(&Address, a->ai_addr, a->ai_addrlen);
    AddressSize = a->ai_addrlen;
  }
  freeaddrinfo(found);
  return Fd >= 0;
}

bool TSyslogSender::Send(const std::string& datagram) {
  if (Fd < 0) return false;
  ssize_t sent;
  do {
    sent = sendto(Fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&Address), AddressSize);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(datagram.size());
}

void TSyslogSender::Close() {
  if (Fd >= 0) close(Fd);
  Fd = -1;
  AddressSize = 0;
}

std::string LocalHostName() {
  char name[256] = {};
  // One byte less is offered, so a cut-off name still ends in a zero.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}
