/*
 * Eight threads write 2000 lines through one logger while the test's own thread keeps ticking it,
 * and the file is read only after all of them have been joined. Counting handler calls, errors and
 * distinct lines then shows whether anything was lost, doubled or torn.
 */
#include <atomic>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "logger/logger.h"
#include "loggertest.h"

namespace {

using LoggerThreads = LoggerTest;

// Several threads log at once while the close timer fires on this thread: every
// line arrives whole, exactly once.
TEST_F(LoggerThreads, EveryLineArrivesWholeFromConcurrentThreads) {
  constexpr int Threads = 8, PerThread = 250;
  TDLogger logger;
  logger.SetFileName(Path("conf.log"));
  logger.SetLogLevel(7);
  std::atomic<int> raised{0};
  logger.OnLog = [&](TDLogger&, const std::string&, int, int) { ++raised; };
  std::atomic<int> running{Threads};
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t)
    workers.emplace_back([&, t] {
      // Thread and line number make every text unique, so none is held back as a repeat.
      for (int i = 0; i < PerThread; ++i)
        logger.Log(i % 8, "поток " + std::to_string(t) + " строка " + std::to_string(i));
      --running;
    });
  // Only the argument of Tick advances. TickNow stays put because the workers' logging may read it
  // meanwhile.
  for (uint64_t now = TickNow; running > 0; now += 100) logger.Tick(now);
  for (std::thread& worker : workers) worker.join();

  EXPECT_EQ(raised, Threads * PerThread);
  EXPECT_EQ(logger.ErrorCount(), 0u);
  const std::regex line(
      R"(2026-12-20 14:03:05\.123 (EMERG|ALERT|CRIT |ERROR|WARN |NOTE |INFO |DEBUG) (поток \d+ строка \d+))");
  std::set<std::string> texts;
  for (const std::string& text : Lines("conf.log-2026-12-20.txt")) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, line)) << text;
    // insert reports false for a text already seen.
    EXPECT_TRUE(texts.insert(match[2]).second) << text;
  }
  EXPECT_EQ(texts.size(), size_t(Threads * PerThread));
}

}  // namespace
