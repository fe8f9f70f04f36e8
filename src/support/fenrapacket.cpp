#include "support/fenrapacket.h"

#include <algorithm>
#include <cstring>

namespace {

TFenraPayload Payload(std::initializer_list<uint8_t> bytes) {
  TFenraPayload payload;
  std::copy(bytes.begin(), bytes.end(), payload.Bytes.begin());
  payload.Length = static_cast<uint8_t>(bytes.size());
  return payload;
}

// Appends b, doubled when it is a DLE; returns the new write position.
size_t PutStuffed(uint8_t* out, size_t at, uint8_t b) {
  if (b == FenraDle) out[at++] = FenraDle;
  out[at++] = b;
  return at;
}

// How many field bytes (letter included) follow 0x80 in a reply with this letter.
size_t ReplyFieldCount(uint8_t letter) {
  switch (letter) {
    case 'A': return 1;
    case 'B': return 5;
    case 'V': return 7;
    default: return 0;
  }
}

// Walks the data bytes of one packet (stuffing already resolved) and fills the result.
class TPacketParser {
public:
  // False once the parse has ended: later bytes are ignored.
  bool Feed(uint8_t b) {
    const size_t j = Index++;
    if (j == 0) return Kind(b);
    return Result.Kind == fpkReply ? ReplyByte(j, b) : FrameByte(j, b);
  }
  TFenraPacket Take() {
    const bool complete = Result.Kind == fpkReply ? ReplyDone : FrameDone;
    // A packet that ended too early loses its kind, whatever fields were already filled in.
    if (!complete) Result.Kind = fpkIncomplete;
    Result.Checksum = Sum;
    return Result;
  }

private:
  bool Kind(uint8_t b) {
    Sum ^= b;
    if (b == FenraKindFrame) Result.Kind = fpkFrame;
    if (b == FenraKindAdapter) Result.Kind = fpkReply;
    return Result.Kind != fpkIncomplete;
  }
  bool FrameByte(size_t j, uint8_t b) {
    // Index 0 is the kind, 1 to 4 the identifier with its low byte first, 5 the length and 6
    // onward the data. With Len 3 the data end at index 8, which sets FrameDone, and index 9 is
    // the checksum, kept out of Sum.
    if (FrameDone && j == size_t(Result.Len) + 6) {
      Result.ReceivedChecksum = b;
      return false;
    }
    Sum ^= b;
    if (j <= 4) {
      Result.Id |= uint32_t(b) << (8 * (j - 1));
    } else if (j == 5) {
      Result.Len = b;
      FrameDone = b == 0;
    } else {
      // Bytes beyond the array are not stored, but they still enter the checksum and Len keeps the
      // announced count.
      if (j - 6 < Result.Data.size()) Result.Data[j - 6] = b;
      FrameDone = j == size_t(Result.Len) + 5;
    }
    return true;
  }
  bool ReplyByte(size_t j, uint8_t b) {
    if (j == 1) Fields = ReplyFieldCount(b);
    // For 'B' the fields are indexes 1 to 5 and index 6 is the checksum. An unknown letter has no
    // fields, so the letter itself is taken as the checksum and Reply stays empty.
    if (j == Fields + 1) {
      Result.ReceivedChecksum = b;
      ReplyDone = true;
      return false;
    }
    Sum ^= b;
    Result.Reply += static_cast<char>(b);
    return true;
  }

  TFenraPacket Result;
  size_t Index = 0;
  size_t Fields = 0;
  uint8_t Sum = 0;
  bool FrameDone = false;
  bool ReplyDone = false;
};

struct TChannelMasks {
  uint8_t Set, Keep;
  const char* Text;
};
// The row number is the mode, and ChannelModeOfState has to return the same number for the bits a
// row sets. Keep clears bits: 0xFB clears bit 2, 0xFC bits 0 and 1, 0xFD bit 1.
const TChannelMasks ChannelMasks[FenraChannelModes] = {
    {0x02, 0xFB, "Автовыбор (5 сек)"},
    {0x00, 0xFC, "Основной CAN1"},
    {0x01, 0xFD, "Резервный CAN2"},
    {0x06, 0xFF, "Автовыбор (250 сек)"},
};

const char* const SpeedTexts[] = {"10 кбит/с",  "20 кбит/с",  "50 кбит/с",  "125 кбит/с",
                                  "250 кбит/с", "500 кбит/с", "800 кбит/с", "1 мбит/с"};

}  // namespace

TFenraPayload FramePayload(uint32_t id, const uint8_t* data, size_t length) {
  // Null data gives a frame of length 0, and anything past 8 bytes is cut off.
  const size_t n = data ? std::min<size_t>(length, 8) : 0;
  TFenraPayload payload = Payload({FenraKindFrame, uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16),
                                   uint8_t(id >> 24), uint8_t(n)});
  std::copy(data, data + n, payload.Bytes.begin() + 6);
  payload.Length = static_cast<uint8_t>(6 + n);
  return payload;
}

TFenraPayload PingPayload() { return Payload({FenraKindAdapter, 'V'}); }
TFenraPayload SpeedPayload(uint8_t code) { return Payload({FenraKindAdapter, 'S', code}); }
TFenraPayload ChannelPayload(uint8_t state) { return Payload({FenraKindAdapter, 'C', state}); }
TFenraPayload ResetPayload() { return Payload({FenraKindAdapter, 'R'}); }

uint8_t FenraChecksum(const uint8_t* payload, size_t length) {
  uint8_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum ^= payload[i];
  return sum;
}

size_t FramedSize(const uint8_t* payload, size_t length) {
  // Two marks of two bytes each, the payload and one checksum byte; DLEs among the payload and the
  // checksum each add one more.
  size_t size = 4 + length + 1;
  size += std::count(payload, payload + length, FenraDle);
  if (FenraChecksum(payload, length) == FenraDle) ++size;
  return size;
}

size_t FramePacket(const uint8_t* payload, size_t length, uint8_t* out, size_t room) {
  // The full size is checked before the first write, since PutStuffed has no bounds check of its
  // own. Returning 0 means that nothing was written.
  if (length == 0 || FramedSize(payload, length) > room) return 0;
  size_t at = 0;
  out[at++] = FenraDle;
  out[at++] = FenraStx;
  for (size_t i = 0; i < length; ++i) at = PutStuffed(out, at, payload[i]);
  at = PutStuffed(out, at, FenraChecksum(payload, length));
  out[at++] = FenraDle;
  out[at++] = FenraEtx;
  return at;
}

void AppendPacket(std::vector<uint8_t>& out, const uint8_t* payload, size_t length) {
  if (length == 0) return;
  // Kept as an offset because resize may move the buffer; for the same reason payload must not
  // point into out.
  const size_t from = out.size();
  out.resize(from + FramedSize(payload, length));
  FramePacket(payload, length, out.data() + from, out.size() - from);
}

TFenraScan ScanPacket(const uint8_t* bytes, size_t count) {
  TFenraScan scan;
  bool afterDle = false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (b == FenraDle) {
      // Toggling makes a doubled DLE cancel itself, so a stuffed DLE followed by an STX value is
      // data and not a start.
      afterDle = !afterDle;
      continue;
    }
    // Any other byte ends the DLE's effect: DLE then a data byte marks nothing.
    const bool marked = afterDle;
    afterDle = false;
    if (marked && b == FenraStx) {
      // Counted as too long whether or not a read ended in between.
      if (scan.HasStart && i - 1 - scan.Start >= FenraHoldSize) {
        scan.Abandoned = true;
        scan.End = i - 1;
        break;
      }
      scan.HasStart = true;
      scan.Start = i - 1;
    } else if (marked && b == FenraEtx && scan.HasStart) {
      scan.HasEnd = true;
      scan.End = i;
      break;
    }
  }
  scan.EndsInDle = !scan.HasEnd && afterDle;
  return scan;
}

TFenraTake TakePacket(const uint8_t* bytes, size_t count, size_t& consumed, TFenraHeld& held) {
  const TFenraScan scan = ScanPacket(bytes, count);
  // Dropped bytes keep a trailing lone DLE: the adapter may have cut DLE STX between
  // two reads.
  const size_t droppable = count - (scan.EndsInDle ? 1 : 0);
  if (!scan.HasStart) {
    // With no start in sight all is dropped but a possible half of a start mark.
    consumed = droppable;
    return ftWait;
  }
  if (scan.Abandoned) {
    consumed = scan.End;
    return ftOverlong;
  }
  if (!scan.HasEnd) {
    // A start this far back can only grow into a packet too long to hold: drop it now,
    // so that it cannot fill the receive buffer while its end is awaited.
    // A trailing lone DLE may begin the next packet, so it does not count.
    const bool overlong = droppable - scan.Start >= FenraHoldSize;
    consumed = overlong ? droppable : scan.Start;
    return overlong ? ftOverlong : ftWait;
  }
  // Set before the size check, so a packet too large to hold is skipped whole.
  consumed = scan.End + 1;
  const size_t size = scan.End - scan.Start + 1;
  if (size > held.Bytes.size()) return ftOverlong;
  std::memcpy(held.Bytes.data(), bytes + scan.Start, size);
  held.Count = size;
  return ftPacket;
}

// Returns how many bytes are finished with; the caller must keep the rest and pass them again with
// the next read in front of the new bytes. Each result other than ftWait consumes something, so
// the loop ends.
size_t ExtractPackets(const uint8_t* bytes, size_t count, const TFenraVisitor& visit) {
  TFenraHeld held;
  size_t at = 0;
  while (count - at >= FenraMinPacket) {
    size_t consumed = 0;
    const TFenraTake take = TakePacket(bytes + at, count - at, consumed, held);
    at += consumed;
    if (take == ftWait) break;
    // held is reused for the next packet, so the visitor must parse or copy it before returning.
    // On ftOverlong it holds nothing new.
    visit(take, held);
  }
  return at;
}

TFenraPacket ParsePacket(const TFenraHeld& held) {
  TPacketParser parser;
  // The data lie between DLE STX and the closing DLE ETX.
  const size_t end = std::min(held.Count, held.Bytes.size());
  bool escape = false;
  // Written as i + 2 < end because end - 2 would wrap around for an empty packet.
  for (size_t i = 2; i + 2 < end; ++i) {
    const uint8_t b = held.Bytes[i];
    if (b == FenraDle) {
      escape = !escape;
      if (escape) continue;
    }
    if (!parser.Feed(b)) break;
  }
  return parser.Take();
}

bool ReadStatusReply(const std::string& reply, TFenraStatus& status) {
  const bool v = reply.size() == 7 && reply[0] == 'V';
  const bool b = reply.size() == 5 && reply[0] == 'B';
  if (!v && !b) return false;
  // The version text is the letter and the three characters after it. Each kind of reply fills its
  // own fields and leaves those of the other kind as they were.
  status.Version = reply.substr(0, 4);
  if (v) {
    status.Speed = uint8_t(reply[4]);
    status.State = uint8_t(reply[5]);
    status.Error = uint8_t(reply[6]);
  } else {
    status.CrcOk = uint8_t(reply[4]) & 0x01;
    status.LoaderReady = uint8_t(reply[4]) & 0x02;
  }
  return true;
}

// For example, 0x0A has bits 1 and 3 set: AutoSelect and ActiveChannel are 1, the rest 0.
TFenraStateBits DecodeStateByte(uint8_t state) {
  TFenraStateBits bits;
  bits.PreferredChannel = state & 0x01;
  bits.AutoSelect = (state >> 1) & 0x01;
  bits.LongAutoPeriod = (state >> 2) & 0x01;
  bits.ActiveChannel = (state >> 3) & 0x01;
  bits.ChannelFault = (state >> 4) & 0x03;
  bits.HighBits = (state >> 6) & 0x03;
  return bits;
}

uint8_t ChannelStateByte(int mode, uint8_t state) {
  if (mode < 0 || mode >= FenraChannelModes) return state;
  const TChannelMasks& masks = ChannelMasks[mode];
  // Bits outside the masks survive: mode 1 turns 0x0F into 0x0C, and mode 0 turns it into 0x0B.
  return uint8_t((state | masks.Set) & masks.Keep);
}

int ChannelModeOfState(uint8_t state) { return ChannelModeOfState(DecodeStateByte(state)); }

int ChannelModeOfState(const TFenraStateBits& bits) {
  if (bits.AutoSelect) return bits.LongAutoPeriod ? 3 : 0;
  return bits.PreferredChannel + 1;
}

std::string ChannelModeText(int mode) {
  return mode >= 0 && mode < FenraChannelModes ? ChannelMasks[mode].Text : "";
}

std::string SpeedText(uint8_t code) { return code < std::size(SpeedTexts) ? SpeedTexts[code] : ""; }
