#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 into build-fuzz/ and runs them.
#
#   scripts/fuzz.sh TARGET SECONDS     one target (fuzz_ini, fuzz_plan, fuzz_util, fuzz_budget)
#   scripts/fuzz.sh all SECONDS        every target at the same time, each for SECONDS
#
# Each target fuzzes a work copy of its seed corpus in fuzz/corpus-work/TARGET (not part of the
# repository; it grows from run to run and is merged down to the inputs that add coverage).
# Findings (crash-*, timeout-*, oom-*, leak-*) land in build-fuzz/findings/TARGET/, the logs in
# build-fuzz/logs/TARGET/. Exit status 1 when a target found something. FUZZ_JOBS=N runs N
# processes per target on the same corpus.
#
# A finding is reproduced with: build-fuzz/fuzz/TARGET build-fuzz/findings/TARGET/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

targets_all=(fuzz_ini fuzz_plan fuzz_util fuzz_budget)
usage() {
  echo "Aufruf: scripts/fuzz.sh {${targets_all[*]// /|}|all} SEKUNDEN" >&2
  exit 2
}
[ $# -eq 2 ] || usage
[[ "$2" =~ ^[0-9]+$ ]] || usage
seconds=$2
if [ "$1" = all ]; then
  targets=("${targets_all[@]}")
else
  case " ${targets_all[*]} " in *" $1 "*) targets=("$1") ;; *) usage ;; esac
fi
jobs=${FUZZ_JOBS:-1}

# The compiler and libFuzzer's runtime come from Debian's clang-14.
if ! command -v clang++-14 >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  PLANWERK_EXTRA_PACKAGES="clang-14 libclang-rt-14-dev" scripts/install-deps.sh
fi

build=$root/build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLANWERK_BUILD_FUZZ=ON -DPLANWERK_BUILD_UI=OFF -DPLANWERK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel --target "${targets[@]}"

# A plan of 9999 entries is about 150 KB; inputs up to 1 MiB also cover overlong lines.
max_len() {
  case "$1" in
    fuzz_util) echo 4096 ;;
    fuzz_budget) echo 4096 ;; # a small input stands for a file of up to 4 MiB
    *) echo 1048576 ;;
  esac
}

# Seconds one input may take: the target's slowest valid input under the sanitizers, measured
# (build-fuzz, RelWithDebInfo, one input a process, on the shared 6-core machine), with room for a
# slower or busier machine. Slowest measured: fuzz_util 0.2 s (its inputs are 4 KiB at most),
# fuzz_ini 2.8 s (1 MiB of keys), fuzz_budget 4.4 s (a file of 4 MiB of LF lines), fuzz_plan 24 s
# (the full plan: 9999 entries against 9999 sleep periods, loaded, run and saved).
per_input_timeout() {
  case "$1" in
    fuzz_util) echo 10 ;;
    fuzz_ini) echo 20 ;;
    fuzz_budget) echo 30 ;;
    fuzz_plan) echo 90 ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target() {
  local t=$1
  local work=$root/fuzz/corpus-work/$t findings=$build/findings/$t log=$build/logs/$t/main.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  rm -f "$(dirname "$log")"/*.log
  cp -n "$root/fuzz/corpus/$t/"* "$work/" 2>/dev/null || true
  local dict=()
  [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
  local extra=()
  [ "$jobs" -gt 1 ] && extra=(-jobs="$jobs" -workers="$jobs")
  # Each input gets the target's own limit (per_input_timeout): one limit for all would either
  # report the slow targets' honest inputs as hangs or let the fast ones hang for long.
  # The target is stopped after its time even when a worker hangs in a sanitizer report.
  # With several jobs every worker writes fuzz-N.log into the working directory.
  (cd "$(dirname "$log")" && timeout --signal=INT --kill-after=60 $((seconds + 120)) \
    "$build/fuzz/$t" "$work" "${dict[@]}" "${extra[@]}" \
      -max_total_time="$seconds" -timeout="$(per_input_timeout "$t")" -report_slow_units="$(per_input_timeout "$t")" \
      -rss_limit_mb=2048 -max_len="$(max_len "$t")" \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1) || true
  # Keeps the work corpus to the inputs that still add coverage.
  local merged=$work.merged
  rm -rf "$merged" && mkdir -p "$merged"
  if "$build/fuzz/$t" -merge=1 -timeout="$(per_input_timeout "$t")" -rss_limit_mb=2048 -max_len="$(max_len "$t")" "$merged" "$work" \
    >"$(dirname "$log")/merge.txt" 2>&1; then
    rm -rf "$work" && mv "$merged" "$work"
  else
    rm -rf "$merged"
  fi
}

started=$(date +%s)
stamp=$build/logs/.started
mkdir -p "$build/logs" && touch "$stamp"
for t in "${targets[@]}"; do
  run_target "$t" &
done
wait
elapsed=$(($(date +%s) - started))

status=0
printf '%-10s %8s %14s %10s %8s\n' target seconds execs corpus findings
for t in "${targets[@]}"; do
  # With several jobs the main log repeats what the workers' logs say.
  if [ "$jobs" -gt 1 ]; then logs=("$build/logs/$t"/fuzz-*.log); else logs=("$build/logs/$t/main.log"); fi
  execs=$(cat "${logs[@]}" 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s+=$1} END {print s+0}')
  corpus=$(find "$root/fuzz/corpus-work/$t" -type f | wc -l)
  findings=$(find "$build/findings/$t" -type f -newer "$stamp" \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' -o -name 'slow-unit-*' \) | wc -l)
  printf '%-10s %8s %14s %10s %8s\n' "$t" "$elapsed" "$execs" "$corpus" "$findings"
  if [ "$findings" -gt 0 ]; then
    status=1
    find "$build/findings/$t" -type f -newer "$stamp" | sed 's/^/    /'
  fi
done
exit $status
