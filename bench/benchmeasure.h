#pragma once
// One measured transfer and its line in the benchmark's output.
#include <cstdio>

struct TMeasure {
  double ElapsedS = 0;
  double BusS = 0;  // bus time of the frames exchanged meanwhile
};

// "<operation> <variant> elapsed_s=X bus_min_s=Y ratio=Z"
inline void PrintMeasure(const char* operation, const char* variant, const TMeasure& m) {
  std::printf("%s %s elapsed_s=%.3f bus_min_s=%.3f ratio=%.2f\n", operation, variant, m.ElapsedS, m.BusS,
              m.BusS > 0 ? m.ElapsedS / m.BusS : 0.0);
  std::fflush(stdout);
}
