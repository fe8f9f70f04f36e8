#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), runs each over its kept reproducers and then fuzzes
# them in parallel on the cores there are, starting from the seed inputs in
# tests/fuzz/corpus (scripts/fuzz-seeds.sh writes them). Prints a table per target:
# executions, executions per second, coverage (cov, ft) when the seeds were loaded
# (libFuzzer's INITED line) and at the end, and what was found.
#
#   scripts/fuzz.sh                  short run: about 120 s of wall time in all
#   scripts/fuzz.sh --budget S       about S seconds of wall time in all, the targets
#                                    sharing the cores (the test command's run)
#   scripts/fuzz.sh S                long run: each target for S seconds of its own
#                                    (1800 for the 30-minute run), as many at once as
#                                    there are cores
#
# The long run has no cap on executions: a fast target keeps going for its whole time
# rather than stopping early at a count, so every target gets the same time to find
# something. FUZZ_JOBS caps the targets run at once (default: the number of cores);
# FUZZ_BUILD names the build folder (default: build-fuzz). A unit over 1 s is a
# time-out, over 2 GiB an out-of-memory; both count as findings.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${FUZZ_JOBS:-$(nproc)}
build=${FUZZ_BUILD:-build-fuzz}
if [ "${1:-}" = "--budget" ]; then
  budget=${2:?--budget needs seconds}
elif [ -n "${1:-}" ]; then
  seconds=$1
else
  budget=120
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVIK_FUZZ=ON -DTARVIK_SANITIZE=address,undefined -DTARVIK_BENCH=OFF >/dev/null
targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
count=$(echo "$targets" | wc -w)
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets

if [ -z "${seconds:-}" ]; then
  rounds=$(( (count + jobs - 1) / jobs ))
  seconds=$(( budget / rounds ))
  [ "$seconds" -ge 5 ] || seconds=5
fi

options=(-timeout=1 -rss_limit_mb=2048 -max_len=131072 -print_final_stats=1)
out=$build/run
rm -rf "$out"
mkdir -p "$out"

# The reproducers of faults found before: each must pass.
for name in $targets; do
  kept=tests/fuzz/regressions/$name
  [ -d "$kept" ] || continue
  if ! "$build/tests/fuzz/$name" "${options[@]}" "$kept"/* >"$out/$name.regressions.log" 2>&1; then
    tail -n 40 "$out/$name.regressions.log"
    echo "fuzz target $name fails on a kept reproducer in $kept"
    exit 1
  fi
done

fuzz_one() {
  local name=$1 seconds=$2 build=$3 out=$4
  shift 4
  local corpus=$build/corpus/$name
  mkdir -p "$corpus" "$out/$name.artifacts"
  if "$build/tests/fuzz/$name" "$@" -max_total_time="$seconds" \
      -artifact_prefix="$out/$name.artifacts/" "$corpus" "tests/fuzz/corpus/$name" >"$out/$name.log" 2>&1; then
    echo ok >"$out/$name.result"
  else
    echo failed >"$out/$name.result"
  fi
}
export -f fuzz_one

echo "fuzzing $count targets, $seconds s each, $jobs at a time"
# shellcheck disable=SC2086
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {} "$seconds" "$build" "$out" "${options[@]}"

# cov/ft of the last libFuzzer status line of the log that matches the pattern
# ("#N INITED cov: 1 ft: 2 corp: ..." gives 1/2); empty when there is none.
coverage() {
  { grep -a "$1" "$2" || true; } | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -n 1 | awk '{print $2 "/" $4}'
}

failed=0
printf '%-24s %12s %8s %15s %15s  %s\n' target executions exec/s "start cov/ft" "end cov/ft" found
for name in $targets; do
  log=$out/$name.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  start=$(coverage INITED "$log")
  end=$(coverage '^#[0-9]' "$log")
  found=$(cd "$out/$name.artifacts" && ls)
  [ "$(cat "$out/$name.result")" = ok ] || failed=1
  printf '%-24s %12s %8s %15s %15s  %s\n' "$name" "${execs:-?}" "${speed:-?}" "${start:-?}" "${end:-?}" \
    "${found:-nothing}"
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
