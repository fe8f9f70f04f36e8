#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), runs each over its kept reproducers and then fuzzes
# them in parallel on the cores there are, starting from the seed inputs in
# tests/fuzz/corpus (scripts/fuzz-seeds.sh writes them). Prints a table per target:
# executions, coverage (cov, ft) and what was found.
#
#   scripts/fuzz.sh                  short run: about 120 s of wall time in all
#   scripts/fuzz.sh --budget S       about S seconds of wall time in all, the targets
#                                    sharing the cores (the test command's run)
#   scripts/fuzz.sh S                each target for S seconds or 10 million
#                                    executions, whichever comes first (long run)
#
# FUZZ_JOBS caps the targets run at once (default: the number of cores). A unit over
# 1 s is a time-out, over 2 GiB an out-of-memory; both count as findings.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${FUZZ_JOBS:-$(nproc)}
runs=-1
if [ "${1:-}" = "--budget" ]; then
  budget=${2:?--budget needs seconds}
elif [ -n "${1:-}" ]; then
  seconds=$1
  runs=10000000
else
  budget=120
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVIK_FUZZ=ON -DTARVIK_SANITIZE=address,undefined -DTARVIK_BENCH=OFF >/dev/null
targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
count=$(echo "$targets" | wc -w)
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$jobs" --target $targets

if [ -z "${seconds:-}" ]; then
  rounds=$(( (count + jobs - 1) / jobs ))
  seconds=$(( budget / rounds ))
  [ "$seconds" -ge 5 ] || seconds=5
fi

options=(-timeout=1 -rss_limit_mb=2048 -max_len=131072 -print_final_stats=1)
out=build-fuzz/run
rm -rf "$out"
mkdir -p "$out"

# The reproducers of faults found before: each must pass.
for name in $targets; do
  kept=tests/fuzz/regressions/$name
  [ -d "$kept" ] || continue
  if ! "build-fuzz/tests/fuzz/$name" "${options[@]}" "$kept"/* >"$out/$name.regressions.log" 2>&1; then
    tail -n 40 "$out/$name.regressions.log"
    echo "fuzz target $name fails on a kept reproducer in $kept"
    exit 1
  fi
done

fuzz_one() {
  local name=$1 seconds=$2 runs=$3 out=$4
  shift 4
  local corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus" "$out/$name.artifacts"
  if "build-fuzz/tests/fuzz/$name" "$@" -max_total_time="$seconds" -runs="$runs" \
      -artifact_prefix="$out/$name.artifacts/" "$corpus" "tests/fuzz/corpus/$name" >"$out/$name.log" 2>&1; then
    echo ok >"$out/$name.result"
  else
    echo failed >"$out/$name.result"
  fi
}
export -f fuzz_one

echo "fuzzing $count targets, $seconds s each, $jobs at a time"
# shellcheck disable=SC2086
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {} "$seconds" "$runs" "$out" "${options[@]}"

failed=0
printf '%-24s %12s %8s %8s  %s\n' target executions cov ft found
for name in $targets; do
  log=$out/$name.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  found=$(cd "$out/$name.artifacts" && ls)
  [ "$(cat "$out/$name.result")" = ok ] || failed=1
  printf '%-24s %12s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${found:-nothing}"
done
if [ "$failed" -ne 0 ]; then
  for name in $targets; do
    [ "$(cat "$out/$name.result")" = ok ] && continue
    echo "--- $name"
    grep -A 30 'ERROR\|==ERROR\|deadly signal\|timeout\|out-of-memory' "$out/$name.log" | head -n 50 || tail -n 40 "$out/$name.log"
  done
  echo "Fuzzing found faults; the inputs are under $out/*.artifacts"
  exit 1
fi
echo "Fuzzing found nothing."
