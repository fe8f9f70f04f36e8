#!/usr/bin/env bash
# Writes the fuzz targets' seed inputs into tests/fuzz/corpus from a fresh build:
# configuration archives, key files, dumps, frames, adapter streams and firmware
# files the program itself makes, and the structured inputs of the firmware builder
# and updater targets. Run again when a file format changes. SEEDS_BUILD names the
# build folder to use (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SEEDS_BUILD:-build}
cmake --build "$build" -j "$(nproc)" --target tarvik-fuzzseeds
rm -rf tests/fuzz/corpus
"$build/tests/tarvik-fuzzseeds" tests/fuzz/corpus
