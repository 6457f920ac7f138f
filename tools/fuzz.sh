#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each one for a fixed
# time on its seed corpus (made by the generator) and the regression inputs
# kept in fuzz/corpus/<harness>/. Fails on any crash, failed check or
# sanitizer report.
#   tools/fuzz.sh [SECONDS]      (default 45 per harness; they run side by side)
# REDAR_FUZZ_BUILD names the build folder (default build-fuzz in the tree).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-45}"
build="${REDAR_FUZZ_BUILD:-$here/build-fuzz}"
harnesses=(savegame equipment settings limits recovery)
declare -A maxlen=([savegame]=70000 [equipment]=24000 [settings]=600 [limits]=64 [recovery]=70000)

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DREDAR_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz

run="$build/fuzz/run"
rm -rf "$run"
mkdir -p "$run"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$run/seeds" "$run/corpus-$h" "$run/artifacts-$h"
  "$build/fuzz/fuzz_$h" -seed="$run/seeds/$h"
  dirs=("$run/corpus-$h" "$run/seeds/$h")
  [ -d "$here/fuzz/corpus/$h" ] && dirs+=("$here/fuzz/corpus/$h")
  "$build/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${maxlen[$h]}" -print_final_stats=1 -artifact_prefix="$run/artifacts-$h/" \
    "${dirs[@]}" >"$run/log-$h.txt" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  h="${harnesses[$i]}"
  rc=0
  wait "${pids[$i]}" || rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log-$h.txt")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$run/log-$h.txt")
  cov=$(grep -o 'cov: [0-9]*' "$run/log-$h.txt" | tail -1 || true)
  if [ "$rc" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error:|check failed' "$run/log-$h.txt"; then
    echo "fuzz_$h: FAILED (exit $rc); log $run/log-$h.txt, inputs in $run/artifacts-$h/"
    grep -E 'ERROR|runtime error:|check failed|SUMMARY' "$run/log-$h.txt" | head -20
    failed=1
  else
    echo "fuzz_$h: ok, ${execs:-?} runs in ${seconds} s (${rate:-?}/s), ${cov:-cov: ?}"
  fi
done
exit "$failed"
