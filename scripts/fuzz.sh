#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for the given number of seconds (default 20), starting from seed inputs
# made by the program itself. Longer runs: scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVIK_FUZZ=ON -DTARVIK_SANITIZE=address,undefined -DTARVIK_BENCH=OFF >/dev/null
targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$(nproc)" --target $targets

corpus=build-fuzz/corpus
mkdir -p "$corpus"
if [ -x build/src/tarvik-cli ]; then
  mkdir -p "$corpus/fuzz_archive" "$corpus/fuzz_dump"
  for v in guard fire; do
    build/src/tarvik-cli new "$v" "$corpus/fuzz_archive/$v.cfg" >/dev/null
    build/src/tarvik-cli new "$v" "$corpus/fuzz_dump/$v.bin" >/dev/null
  done
fi

# A small firmware file: version 1.2a for QT-2, a 16-byte data page 3 and a range 4-5.
mkdir -p "$corpus/fuzz_firmware"
{
  head -c 272 /dev/zero
  printf '\x61\x02\x01\x00\x20\x35\x00\x00\x00\x00'
  printf '\x00\x03\x00\x00\x00\x10\x00\x00\x00\x00\x00' ; printf '0123456789abcdef'
  printf '\x01\x04\x00\x00\x00\x05\x00\x00\x00\x00\x00'
} >"$corpus/fuzz_firmware/seed.enc"

for target in build-fuzz/tests/fuzz/fuzz_*; do
  name=$(basename "$target")
  mkdir -p "$corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  log=build-fuzz/$name.log
  if ! "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
      "$corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name failed; the input that failed is named in the lines above"
    exit 1
  fi
done
echo "Fuzzing found nothing."
