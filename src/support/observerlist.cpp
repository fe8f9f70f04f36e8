/*
 * Cancels subscriptions, emptying the stored callback before calling it so that it cannot run
 * twice.
 */
#include "support/observerlist.h"

TSubscription& TSubscription::operator=(TSubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    Cancel = std::exchange(other.Cancel, {});
  }
  return *this;
}

void TSubscription::Reset() {
  if (const auto cancel = std::exchange(Cancel, {})) cancel();
}
