#pragma once
// The intrusion (guard) panel: its memory layout, stage lists and defaults.
#include "model/tarvik.h"

class TTarvikGuard : public TTarvik {
public:
  TTarvikGuard();

  TTarvikGuardZoneList Zones;
  TTarvikGuardSirenList Sirens;
  uint8_t TypePCN = 0;
  uint8_t TimeCorrection = 0;  // bit 7 negative, bits 0..6 tenths of a second
  uint8_t AliceLine = 1;
  uint8_t AliceCard = 1;

  void DecodeItem(int address, const uint8_t* bytes, int length) override;
  void BuildReadList() override;
  void BuildDecodeList() override;
  void BuildWriteList() override;
  void NewConfiguration() override;
  // Inherited handling first, then the wire and zone state reports.
  void DispatchFrame(uint32_t id, const uint8_t* data, int length) override;

private:
  // Decodes a key record of any level; addresses outside the key areas are ignored.
  void DecodeKeyItem(int address, const uint8_t* item);
};

// Key levels of the guard panel and their slots in the image.
enum TGuardKeyLevel { gklHoz = 0, gklGz = 1, gklMonter = 2, gklMaster = 3 };
int GuardKeySlots(int level);      // 256, 16, 14, 2; 0 for other levels
int GuardKeyBase(int level);       // image address of slot 0

// Clock correction in seconds to and from its sign-and-magnitude byte.
uint8_t EncodeTimeCorrection(double seconds);
double DecodeTimeCorrection(uint8_t value);
