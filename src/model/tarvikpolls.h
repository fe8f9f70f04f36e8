#pragma once
// Module and trouble reports of the bus, and the polls that they continue.
class TTarvik;
struct TFrameData;

// A module reply: the module is added or refreshed, then the module poll moves on.
void HandleModuleReply(TTarvik& panel, const TFrameData& data);
// A module without an address asking for one by its serial number.
void HandleAddressRequest(TTarvik& panel, const TFrameData& data);
// A module answering from its firmware loader; parameter = type x 256 + address.
void HandleLoaderReply(TTarvik& panel, int parameter, const TFrameData& data);
// A trouble record: added to the list, then the trouble poll moves on.
void HandleTrouble(TTarvik& panel, const TFrameData& data);
