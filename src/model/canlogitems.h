#pragma once
// The frames of the CAN traffic log: one logged frame, the bounded list that keeps
// the newest of them, and the texts and colour of a frame's row.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "model/canframe.h"
#include "model/rgb.h"

// Whether a logged frame came from the bus or was sent by the program.
enum class TCanDirection : uint8_t { Received, Sent };

struct TCanLogItem {
  uint8_t Top = 0;  // identifier bits 24..31
  uint32_t Id = 0;
  std::array<uint8_t, 9> Data{};  // the length (0..8), then the bytes
  TCanDirection Direction = TCanDirection::Received;
  uint64_t TimeUs = 0;  // when it was logged: microseconds since 1970-01-01 UTC

  // A length above 8 counts as 8; bytes past the length are not read.
  static TCanLogItem Of(uint32_t id, const uint8_t* data, int length);
  int Length() const { return Data[0]; }
  const uint8_t* Bytes() const { return Data.data() + 1; }
};

// Keeps at most Limit + Limit / 10 items: past that the oldest are dropped until Limit
// remain, so trimming happens once per Limit / 10 additions. Every item ever added has
// a sequence number, so that a view can tell which of its rows are gone.
class TCanLogItemList {
public:
  explicit TCanLogItemList(size_t limit = 10000) : Limit(limit) {}

  void Add(const TCanLogItem& item);
  // Drops the oldest items until at most Limit remain.
  void TrimToLimit();
  void Clear();
  size_t Count() const { return Items.size(); }
  const TCanLogItem& operator[](size_t index) const { return Items[index]; }
  // Sequence number of the oldest item held (that of the next one when empty).
  uint64_t FirstSequence() const { return First; }
  // The item of a sequence number, null when it is not held.
  const TCanLogItem* BySequence(uint64_t sequence) const;

  const size_t Limit;

private:
  std::deque<TCanLogItem> Items;
  uint64_t First = 0;
};

// The texts of a logged frame's row, in column order: "P-S", "CMD", "DATA", "Описание".
enum TCanLogColumn { ccClass = 0, ccCommand = 1, ccData = 2, ccDescription = 3 };
constexpr int CanLogColumnCount = 4;
const char* CanLogCaption(int column);
std::string CanLogText(const TCanLogItem& item, int column);

// The row background of a frame by its command; none for the window colour.
std::optional<TRgb> CommandColour(uint32_t id);
