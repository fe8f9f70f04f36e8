#pragma once
// The fire panel: its memory layout, stage lists, defaults and model name.
#include "model/tarvik.h"

class TTarvikFire : public TTarvik {
public:
  TTarvikFire();

  TTarvikFireZoneList Zones;
  TTarvikRelayList QdRelays;
  TTarvikFireIntSirenList IntSirens;
  TTarvikFireExtSirenList ExtSirens;
  uint8_t VerificationTime = 60;
  bool BpsLinkCheck = false;
  uint32_t BpsSerial = 123456;

  void DecodeItem(int address, const uint8_t* bytes, int length) override;
  void BuildReadList() override;
  void BuildDecodeList() override;
  void BuildWriteList() override;
  void NewConfiguration() override;
  std::string ModelName() const override;
  // The fire panel's own key levels; codes travel unscrambled.
  void KeyReceived(const uint8_t* payload) override;
  // Inherited handling first, then the wire and fire notification state reports.
  void DispatchFrame(uint32_t id, const uint8_t* data, int length) override;

protected:
  bool ScramblesKeys() const override { return false; }

private:
  // Decode items of the 37-byte records at base: head, wire set parts and, with
  // withTail, the troubles byte with its trailing 0.
  void AddRecordDecodeItems(int base, int count, bool withTail);
  // The same parts of an encoded record, each queued when it differs from the image.
  void QueueRecord(int address, const uint8_t* record, bool withTail);
  void QueueParameters();
  void QueueWires();
  void QueueKeys();
  void QueueRelays(TTarvikRelayList& list, int base, int count, bool withTail);
  void QueueIntSirens();
  void QueueExtSirens();
  void QueueZones();
};
