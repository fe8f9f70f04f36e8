/*
 * Tests that listeners are called in subscription order, and that a subscription lives exactly as
 * long as its handle, even when handles are reset inside a callback or after the list is gone.
 * LogAs subscribes a listener that appends its name and the notified value to a log owned by the
 * test. Comparing that log with an expected list shows who was called, with what and in which
 * order.
 */
#include "support/observerlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;
using TEvent = TObserverList<int>;

TSubscription LogAs(TEvent& event, TLog& log, const std::string& name) {
  return event.Subscribe([&log, name](int value) { log.push_back(name + std::to_string(value)); });
}

TEST(ObserverList, EveryListenerHearsEveryNotificationInSubscriptionOrder) {
  TEvent event;
  TLog log;
  const TSubscription first = LogAs(event, log, "a");
  const TSubscription second = LogAs(event, log, "b");
  event.Notify(1);
  event.Notify(2);
  EXPECT_EQ(log, (TLog{"a1", "b1", "a2", "b2"}));
}

TEST(ObserverList, SubscriptionLastsAsLongAsItsHandle) {
  TEvent event;
  TLog log;
  std::optional<TSubscription> first = LogAs(event, log, "a");
  TSubscription second = LogAs(event, log, "b");
  TSubscription moved = std::move(second);
  second.Reset();  // a moved-from handle holds nothing
  event.Notify(1);
  first.reset();
  event.Notify(2);
  // Assigning over a handle drops what it held.
  moved = LogAs(event, log, "c");
  event.Notify(3);
  moved.Reset();
  event.Notify(4);
  EXPECT_EQ(log, (TLog{"a1", "b1", "b2", "c3"}));
  EXPECT_FALSE(event.HasListeners());
}

TEST(ObserverList, ListenersMayComeAndGoDuringANotification) {
  TEvent event;
  TLog log;
  TSubscription self, later, added;
  // The handles are captured by reference, and self is assigned before Notify runs, so the
  // listener can end its own subscription while it is being called.
  self = event.Subscribe([&](int value) {
    log.push_back("self" + std::to_string(value));
    self.Reset();
    later.Reset();
    if (value == 1) added = LogAs(event, log, "added");
  });
  const TSubscription keeps = LogAs(event, log, "keeps");
  later = LogAs(event, log, "later");
  event.Notify(1);
  event.Notify(2);
  // The one taken off before its turn is not called; the one added hears the next one.
  EXPECT_EQ(log, (TLog{"self1", "keeps1", "keeps2", "added2"}));
}

TEST(ObserverList, HandleMayOutliveTheList) {
  TLog log;
  auto event = std::make_unique<TEvent>();
  TSubscription handle = LogAs(*event, log, "a");
  // The list goes first here, so the Reset below works on a handle whose list no longer exists.
  event.reset();
  handle.Reset();
  EXPECT_TRUE(log.empty());
}

}  // namespace
