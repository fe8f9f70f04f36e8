/*
 * Calls an event handler with the port itself as sender, if one is assigned.
 */
#include "adapters/dataport.h"

void TDataPort::Raise(const TPortEvent& event) {
  if (event) event(*this);
}

void TDataPort::RaiseError(const std::string& message) {
  if (OnError) OnError(*this, message);
}
