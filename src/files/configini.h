#pragma once
// The INI content of the configuration files, shared by the archive, the key
// file and the two panel variants.
#include "files/inireader.h"
#include "support/inifile.h"

class TTarvik;
class TTarvikGuard;
class TTarvikFire;
class TTarvikKeyList;

inline constexpr const char* SystemSection = "System";

// Parses the Windows-1251 bytes of a configuration INI; a UTF-8 byte-order mark that
// an editor put at the start is skipped.
void SetIniBytes(TIniFile& ini, const std::string& bytes);

// ObjectName, ObjectAddress and CreationDate, common to both variants.
void WriteObjectDetails(TIniFile& ini, const TTarvik& panel);
void ReadObjectDetails(const TIniReader& reader, TTarvik& panel);
// Module0..Module15.
void WriteModuleMasks(TIniFile& ini, const TTarvik& panel);
void ReadModuleMasks(const TIniReader& reader, TTarvik& panel);

// The Key sections of every key with a code, numbered from 1 in list order; the guard
// archive also keeps AliceCards. Returns the number of sections.
int WriteKeySections(TIniFile& ini, const TTarvikKeyList& keys, bool withAliceCards);
// Since the archive lists every key with a code, a key it does not list has none:
// the codes the panel object held before (a new configuration's default МАСТЕР code
// among them) go before the Key sections are read. A key without a code is unassigned.
void ClearKeyCodes(TTarvikKeyList& keys, bool unassign);

// Guard keys: found or created by level and index, as the archive and the key file hold
// them; false when a level, an index or a code is one the panel has no place for.
bool ReadGuardKeySections(TIniReader& reader, TTarvikKeyList& keys);

TIniFile GuardConfigIni(TTarvikGuard& panel);
TIniFile FireConfigIni(TTarvikFire& panel);
bool ReadGuardConfig(TIniReader& reader, TTarvikGuard& panel);
bool ReadFireConfig(TIniReader& reader, TTarvikFire& panel);
