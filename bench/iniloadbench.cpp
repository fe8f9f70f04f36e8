// tarvik-load-bench: time to load crafted configuration files of about 16 MiB, as a
// user opens them: a ".cfg" archive with hundreds of thousands of wire sections and a
// ".keys" file with hundreds of thousands of keys, each with indexes beyond the
// panel's elements (refused) and with indexes within them (loaded).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/configarchive.h"
#include "files/configfile.h"
#include "model/tarvikguard.h"
#include "support/filesys.h"

namespace {

enum class TIndexes { Beyond, Within };

const char* IndexesName(TIndexes indexes) { return indexes == TIndexes::Beyond ? "beyond" : "within"; }

// Beyond: every section names a new element past the panel's last one.
int ElementIndex(TIndexes indexes, int n, int count) { return indexes == TIndexes::Beyond ? n : n % count; }

std::string WireSectionsText(int sections, TIndexes indexes) {
  std::string ini = "[System]\nWireCount=" + std::to_string(sections) + "\n";
  for (int n = 1; n <= sections; ++n)
    ini += "[Wire" + std::to_string(n) + "]\nWireIndex=" + std::to_string(ElementIndex(indexes, n - 1, 256)) +
           "\nWireType=1\n";
  return ini;
}

// ГЗ and МОНТЕР keys in turn, as a key file holds them.
std::string KeySectionsText(int keys, TIndexes indexes) {
  std::string ini;
  for (int n = 1; n <= keys; ++n) {
    const int level = n % 2 ? gklGz : gklMonter;
    ini += "[Key" + std::to_string(n) + "]\nKeyIndex=" +
           std::to_string(ElementIndex(indexes, n - 1, level == gklGz ? 16 : 14)) +
           "\nKeyLevel=" + std::to_string(level) + "\nDigits=1B4F2E7A\n";
  }
  return ini + "[System]\nKeyCount=" + std::to_string(keys) + "\n";
}

struct TLoadRun {
  double ElapsedS = 0;
  TFileResult Result;
};

template <class Load>
TLoadRun TimeLoad(Load load) {
  TTarvikGuard guard;
  guard.NewConfiguration();
  const auto start = std::chrono::steady_clock::now();
  TLoadRun run;
  run.Result = load(guard);
  run.ElapsedS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

void Print(const char* what, int count, TIndexes indexes, size_t bytes, const TLoadRun& run) {
  std::printf("load %s=%d indexes=%s size_mib=%.1f elapsed_s=%.3f result=%s\n", what, count, IndexesName(indexes),
              double(bytes) / (1 << 20), run.ElapsedS, run.Result.Ok() ? "loaded" : "refused");
  std::fflush(stdout);
}

bool BenchConfig(const std::string& path, int sections, TIndexes indexes) {
  const std::string text = WireSectionsText(sections, indexes);
  const TFileResult written = WriteSingleEntryArchive(path, "tarvik.ini", text);
  if (!written.Ok()) {
    std::fprintf(stderr, "tarvik-load-bench: %s\n", written.Message.c_str());
    return false;
  }
  Print("ini_sections", sections, indexes, text.size(),
        TimeLoad([&](TTarvikGuard& guard) { return LoadGuardConfig(&guard, path); }));
  return true;
}

bool BenchKeys(const std::string& path, int keys, TIndexes indexes) {
  const std::string text = KeySectionsText(keys, indexes);
  std::string error;
  if (!SaveFileAtomically(path, text, error)) {
    std::fprintf(stderr, "tarvik-load-bench: %s\n", error.c_str());
    return false;
  }
  Print("keys", keys, indexes, text.size(), TimeLoad([&](TTarvikGuard& guard) { return LoadKeys(&guard, path); }));
  return true;
}

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarvik-load-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string cfg = (folder / "bench.cfg").string(), keys = (folder / "bench.keys").string();
  bool ok = true;
  for (int sections : {50000, 100000, 200000, 400000}) ok = ok && BenchConfig(cfg, sections, TIndexes::Beyond);
  ok = ok && BenchConfig(cfg, 400000, TIndexes::Within);
  for (int count : {50000, 100000, 300000}) ok = ok && BenchKeys(keys, count, TIndexes::Beyond);
  ok = ok && BenchKeys(keys, 300000, TIndexes::Within);
  std::filesystem::remove_all(folder);
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
