#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVIK_SANITIZE=address,undefined -DTARVIK_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$jobs"
bash scripts/fuzz.sh 15
echo "All tests passed."
