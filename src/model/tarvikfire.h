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
};
