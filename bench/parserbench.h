#pragma once
// Throughput of the receive side's packet extraction over a large buffer of framed
// CAN frame packets.

// Megabytes (10^6 bytes) of framed packets taken apart per second; negative when
// the packets taken out do not match the packets framed.
double ParserMegabytesPerSecond();
