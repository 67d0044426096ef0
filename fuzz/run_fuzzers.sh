#!/bin/bash
# Builds the libFuzzer targets and runs each of them for DURATION seconds.
#
#   fuzz/run_fuzzers.sh DURATION [TARGET...]
#
# TARGET is one of: position_text settings command_loop test_file solver
# goal_search
# (all of them when none is named). At most ZB_FUZZ_JOBS targets (default 3)
# run at the same time. Each target starts from its seed corpus in
# fuzz/corpus/<target> plus what earlier runs found (kept in the build
# folder, never written into the repository); crash, timeout and leak
# inputs land in <build>/fuzz-artifacts/<target>/. The summary gives the
# executions per target; the exit status is 1 when any target found
# something. ZB_FUZZ_SEED fixes libFuzzer's random seed (CI sets it so that a
# run can be repeated). ZB_FUZZ_KEEP_GOING=1 lets a target go on after a
# finding (libFuzzer's fork mode), so that one run collects every finding.
# Needs clang++ and the libFuzzer runtime (Debian: clang,
# libclang-rt-14-dev).
set -euo pipefail

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 DURATION_SECONDS [TARGET...]" >&2
  exit 2
fi
duration=$1
shift

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZB_FUZZ_BUILD:-$root/build-fuzz}
jobs=${ZB_FUZZ_JOBS:-3}
extra_options=()
[ -n "${ZB_FUZZ_SEED:-}" ] && extra_options+=(-seed="$ZB_FUZZ_SEED")
[ -n "${ZB_FUZZ_KEEP_GOING:-}" ] && extra_options+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
all_targets=(position_text settings command_loop test_file solver goal_search)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

# Longest input and the per-input time limit of each target.
declare -A max_len=([position_text]=320 [settings]=8192 [command_loop]=4096 [test_file]=8192 [solver]=2048 [goal_search]=64)
declare -A unit_timeout=([position_text]=10 [settings]=20 [command_loop]=30 [test_file]=30 [solver]=30 [goal_search]=30)

for t in "${targets[@]}"; do
  if [ -z "${max_len[$t]:-}" ]; then
    echo "unknown target: $t (one of: ${all_targets[*]})" >&2
    exit 2
  fi
done

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: install the Debian packages clang and libclang-rt-14-dev" >&2
  exit 2
fi

CXX=clang++ cmake -S "$root" -B "$build" -DZB_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_targets -j "$(nproc)" >/dev/null

mkdir -p "$build/fuzz-logs" "$build/fuzz-work"

run_target() {
  local t=$1
  local corpus="$build/fuzz-corpus/$t" artifacts="$build/fuzz-artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  ls "$artifacts" | { grep -v '^slow-unit' || true; } | wc -l >"$build/fuzz-logs/$t.artifacts-before"
  # Each target runs in its own folder: the engine writes its record files
  # into a scratch folder, but libFuzzer itself may leave files behind.
  mkdir -p "$build/fuzz-work/$t"
  (cd "$build/fuzz-work/$t" &&
    "$build/fuzz_$t" "$corpus" "$root/fuzz/corpus/$t" \
      -dict="$root/fuzz/dict/$t.dict" \
      -max_total_time="$duration" -max_len="${max_len[$t]}" -timeout="${unit_timeout[$t]}" \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" "${extra_options[@]}" \
      </dev/null >"$build/fuzz-logs/$t.log" 2>&1) || true
}

running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzzing $t for ${duration}s (log: $build/fuzz-logs/$t.log)"
  run_target "$t" &
  running=$((running + 1))
done
wait

status=0
printf '\n%-14s %14s %10s  %s\n' target executions exec/s result
for t in "${targets[@]}"; do
  log="$build/fuzz-logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ -z "$runs" ]; then  # fork mode: the last progress line "#N: ... exec/s S ..."
    runs=$(sed -n 's/^#\([0-9]*\): .*/\1/p' "$log" | tail -1)
    speed=$(sed -n 's/^#[0-9]*: .* exec\/s \([0-9]*\) .*/\1/p' "$log" | tail -1)
  fi
  before=$(cat "$build/fuzz-logs/$t.artifacts-before" 2>/dev/null || echo 0)
  after=$(ls "$build/fuzz-artifacts/$t/" | { grep -v '^slow-unit' || true; } | wc -l)  # slow inputs are no finding
  # libFuzzer also writes slow inputs with "Test unit written to"; those
  # lines name a slow-unit file and are no finding.
  if [ "$after" -gt "$before" ] ||
     grep -E '^==[0-9]+==ERROR|ERROR: libFuzzer|runtime error:|fuzz invariant broken|Test unit written to' "$log" |
       grep -qv 'slow-unit-'; then
    result="FINDING: see $log and $build/fuzz-artifacts/$t/"
    status=1
  elif [ -z "$runs" ]; then
    result="did not finish: see $log"
    status=1
  else
    result=ok
  fi
  printf '%-14s %14s %10s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "$result"
done
exit $status
