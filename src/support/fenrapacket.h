#pragma once
// The byte format spoken with the Fenra USB-CAN adapter. Every packet is
// DLE STX, the stuffed payload, the stuffed XOR checksum of the payload, DLE ETX;
// a payload byte 0x10 travels as 0x10 0x10. A payload starts with its kind: 0x20
// carries one CAN frame (both directions), 0x80 an adapter command or reply.
// Pure functions over caller-owned buffers: the driver keeps the buffers and counters.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr uint8_t FenraDle = 0x10;
constexpr uint8_t FenraStx = 0x02;
constexpr uint8_t FenraEtx = 0x03;
constexpr uint8_t FenraKindFrame = 0x20;
constexpr uint8_t FenraKindAdapter = 0x80;
// Markers, kind byte, one more byte and the checksum.
constexpr size_t FenraMinPacket = 7;
// The receive side holds one framed packet, markers included, in this many bytes.
constexpr size_t FenraHoldSize = 255;
constexpr uint8_t FenraSpeedUnknown = 255;
constexpr uint8_t FenraPanelSpeed = 2;

// A payload to be framed: the largest is a CAN frame with 8 data bytes.
struct TFenraPayload {
  std::array<uint8_t, 14> Bytes{};
  uint8_t Length = 0;
  const uint8_t* data() const { return Bytes.data(); }
  size_t size() const { return Length; }
};

// Kind 0x20 with the identifier little-endian, the length min(length, 8) and the data.
TFenraPayload FramePayload(uint32_t id, const uint8_t* data, size_t length);
TFenraPayload PingPayload();                   // 0x80 "V"
TFenraPayload SpeedPayload(uint8_t code);      // 0x80 "S" code
TFenraPayload ChannelPayload(uint8_t state);   // 0x80 "C" state byte
TFenraPayload ResetPayload();                  // 0x80 "R"

// XOR of the payload bytes.
uint8_t FenraChecksum(const uint8_t* payload, size_t length);
// Size of the framed packet of a payload.
size_t FramedSize(const uint8_t* payload, size_t length);
// Frames a payload into out[0..room); returns the bytes written, or 0 (nothing
// written) for an empty payload or when the packet does not fit.
size_t FramePacket(const uint8_t* payload, size_t length, uint8_t* out, size_t room);
// Appends the framed packet of a non-empty payload.
void AppendPacket(std::vector<uint8_t>& out, const uint8_t* payload, size_t length);

// One framed packet taken out of the receive stream, markers included.
struct TFenraHeld {
  std::array<uint8_t, FenraHoldSize> Bytes{};
  size_t Count = 0;
};

// Where the next packet lies in a stream of received bytes. A 0x10 toggles an
// after-DLE flag and any other byte clears it; 0x02 after it marks a start (a later
// start replaces an earlier one), 0x03 after it marks the end of a started packet and
// stops the scan.
struct TFenraScan {
  bool HasStart = false;
  bool HasEnd = false;
  size_t Start = 0;  // position of the DLE of DLE STX
  size_t End = 0;    // position of the ETX
  // The bytes end in a lone DLE, which the next read may complete to a start.
  bool EndsInDle = false;
  // A start had more bytes after it than a packet can hold when a later one came:
  // the scan stops there, with Start at the earlier start and End at the later one.
  bool Abandoned = false;
};
TFenraScan ScanPacket(const uint8_t* bytes, size_t count);

enum TFenraTake : uint8_t {
  ftWait,      // no complete packet: the bytes that can never start one were consumed
  ftPacket,    // a packet was copied into the holding area
  ftOverlong,  // a packet (or the unfinished start of one) too long to hold was dropped
};
// Takes the next packet from the front of bytes[0..count): consumed is set to the
// number of leading bytes the caller must remove. Nothing outside held is written.
TFenraTake TakePacket(const uint8_t* bytes, size_t count, size_t& consumed, TFenraHeld& held);
// Takes packets while at least FenraMinPacket bytes remain and no more bytes are
// needed, calling visit with ftPacket or ftOverlong for each; returns the number of
// leading bytes consumed.
using TFenraVisitor = std::function<void(TFenraTake take, const TFenraHeld& held)>;
size_t ExtractPackets(const uint8_t* bytes, size_t count, const TFenraVisitor& visit);

enum TFenraPacketKind : uint8_t {
  fpkIncomplete,  // ended before its kind and length were satisfied, or an unknown kind
  fpkFrame,       // kind 0x20
  fpkReply,       // kind 0x80
};

// A parsed packet. For a frame, Len is the length byte as received (it may exceed 8;
// only the first 8 data bytes are kept). For a reply, Reply holds the letter and its
// fields ("V" 7 bytes, "B" 5, "A" 1, empty for any other letter).
struct TFenraPacket {
  TFenraPacketKind Kind = fpkIncomplete;
  uint32_t Id = 0;
  uint8_t Len = 0;
  std::array<uint8_t, 8> Data{};
  uint8_t ReceivedChecksum = 0;  // 0 when the packet ended before its checksum byte
  uint8_t Checksum = 0;          // computed over the payload
  std::string Reply;
  bool ChecksumOk() const { return ReceivedChecksum == Checksum; }
};
TFenraPacket ParsePacket(const TFenraHeld& held);

// The fields of a "V" (status) or "B" (loader) reply.
struct TFenraStatus {
  std::string Version;  // the letter and three characters
  uint8_t Speed = 0, State = 0, Error = 0;  // "V"
  bool CrcOk = false, LoaderReady = false;  // "B"
};
// False when the reply is neither a complete "V" nor a complete "B".
bool ReadStatusReply(const std::string& reply, TFenraStatus& status);

// The adapter state byte, bit by bit.
struct TFenraStateBits {
  uint8_t PreferredChannel = 0;  // 0 CAN1, 1 CAN2
  uint8_t AutoSelect = 0;
  uint8_t LongAutoPeriod = 0;    // 250-second period instead of 5
  uint8_t ActiveChannel = 0;     // 0 CAN1, 1 CAN2
  uint8_t ChannelFault = 0;      // Can1NoExchange + 2 * Can2NoExchange; 3 both silent
  uint8_t HighBits = 0;          // bits 6-7 as received
};
TFenraStateBits DecodeStateByte(uint8_t state);

constexpr int FenraChannelModes = 4;
// The state byte to send for a channel mode (0-3) given the last reported one;
// any other mode leaves it unchanged.
uint8_t ChannelStateByte(int mode, uint8_t state);
// The channel mode a state byte, or its decoded bits, stand for.
int ChannelModeOfState(uint8_t state);
int ChannelModeOfState(const TFenraStateBits& bits);
// "Автовыбор (5 сек)" ... "Автовыбор (250 сек)"; empty for another mode.
std::string ChannelModeText(int mode);
// "10 кбит/с" ... "1 мбит/с" for codes 0-7; empty for another code.
std::string SpeedText(uint8_t code);
