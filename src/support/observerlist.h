#pragma once
// An event with any number of listeners. Subscribing hands back a subscription that
// unsubscribes when it is destroyed or reset, so that a listener that goes away takes
// itself off the list; no listener can silence or replace another. Listeners hear a
// notification in the order they subscribed. A listener may subscribe or unsubscribe
// (itself or another) while a notification runs: one taken off is not called after
// that, one added hears the next notification. The list may go before its
// subscriptions, which are then empty.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TSubscription {
public:
  TSubscription() = default;
  explicit TSubscription(std::function<void()> cancel) : Cancel(std::move(cancel)) {}
  TSubscription(TSubscription&& other) noexcept : Cancel(std::exchange(other.Cancel, {})) {}
  TSubscription& operator=(TSubscription&& other) noexcept;
  TSubscription(const TSubscription&) = delete;
  TSubscription& operator=(const TSubscription&) = delete;
  ~TSubscription() { Reset(); }

  // Unsubscribes now; nothing happens when it was already done.
  void Reset();

private:
  std::function<void()> Cancel;
};

template <typename... Args>
class TObserverList {
public:
  using TListener = std::function<void(Args...)>;

  TObserverList() = default;
  TObserverList(const TObserverList&) = delete;
  TObserverList& operator=(const TObserverList&) = delete;

  [[nodiscard]] TSubscription Subscribe(TListener listener) {
    auto entry = std::make_shared<TEntry>(TEntry{std::move(listener), true});
    Entries->push_back(entry);
    return TSubscription([list = std::weak_ptr<TEntries>(Entries), weak = std::weak_ptr<TEntry>(entry)] {
      const auto held = weak.lock();
      if (!held) return;
      held->Active = false;
      if (const auto entries = list.lock()) std::erase(*entries, held);
    });
  }

  // Calls every listener subscribed when the notification starts and still subscribed
  // when its turn comes.
  void Notify(Args... args) const {
    const TEntries snapshot = *Entries;
    for (const auto& entry : snapshot)
      if (entry->Active) entry->Listener(args...);
  }

  bool HasListeners() const { return !Entries->empty(); }

private:
  struct TEntry {
    TListener Listener;
    bool Active;
  };
  using TEntries = std::vector<std::shared_ptr<TEntry>>;
  // Shared with the subscriptions' weak references, so that one that outlives the list
  // finds it gone.
  std::shared_ptr<TEntries> Entries = std::make_shared<TEntries>();
};
