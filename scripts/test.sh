#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build and the Debian
# package made from it, all tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded parts under ThreadSanitizer, the soak, and a
# short fuzzing run (about a minute and a half of wall time, shared by the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"
timeout 300 build/tests/tarvik-soak
bash scripts/check-package.sh build

bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVIK_SANITIZE=address,undefined -DTARVIK_BENCH=OFF
# The fault matrices wait out the panel's deadlines in real time, case after case; they
# ran above, and their faults meet the sanitizers again in the soak below. The guest
# tests ran above too; each boots a virtual machine under software emulation, too
# slow to repeat here.
ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^(EveryFault|EveryTransferFault)/|^guest\.'
# Under AddressSanitizer the soak also reports any leak at its end.
timeout 600 build-asan/tests/tarvik-soak
# The threaded parts (adapter driver, logger, simulated devices, end to end) under
# ThreadSanitizer.
tsan_targets="tests_adapters tests_logger tests_sim tests_e2e"
CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_SANITIZE=thread -DTARVIK_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-tsan -j "$jobs" --target $tsan_targets
for target in $tsan_targets; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "build-tsan/tests/$target" --gtest_brief=1
done

bash scripts/fuzz.sh --budget 90
echo "All tests passed."
