#!/usr/bin/env bash
# The test command: builds the two trees and runs every test in them.
#   build/test     clang with AddressSanitizer, UndefinedBehaviorSanitizer and
#                  leak checking: the unit tests, and the fuzz targets, each run
#                  a few seconds on its seeds
#   build/release  optimised, warnings as errors: the same unit tests again
#                  without sanitizers, and each benchmark once briefly as a
#                  smoke run (its timings are not checked)
#   build/tsan     the floor-texture cache's race test alone, with the thread
#                  sanitizer (which does not combine with the address
#                  sanitizer): a race halts it and fails the run
# It also checks the layers and the format, and runs the window tests under a
# virtual X display. At its end it prints what each phase cost in wall time
# and CPU seconds (user + system of every process it started) and how many
# test binaries, fuzz targets and benchmarks ran.
#
#   scripts/run-tests.sh [--no-build] [TEST_TREE [RELEASE_TREE [RACE_TREE]]]
#
# JOBS (default: the number of cores) sets the parallel build and test jobs;
# --no-build runs the tests of trees built before.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_first=1
if [ "${1:-}" = "--no-build" ]; then
  build_first=0
  shift
fi
build=${1:-build/test}
release_build=${2:-build/release}
race_build=${3:-build/tsan}
jobs=${JOBS:-$(nproc)}

# What each phase cost: bash's `times` reports the user and system time of
# every child waited for, so the difference across a phase is its CPU cost.
phase_names=()
phase_walls=()
phase_cpus=()
# `times` runs in this shell (a command substitution would be a fresh process
# that has no children yet), so its report goes through a file.
times_file=$(mktemp)
cpu_now=0
read_cpu() {
  times >"$times_file"
  cpu_now=$(awk 'function secs(x,  m) { m = x; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", x); sub(/s$/, "", x); return m * 60 + x }
    END { printf "%.1f", secs($1) + secs($2) }' "$times_file")
}
phase_wall_start=0
phase_cpu_start=0
phase_begin() {
  phase_wall_start=$(date +%s.%N)
  read_cpu
  phase_cpu_start=$cpu_now
}
phase_end() {
  local wall
  wall=$(awk -v a="$phase_wall_start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  read_cpu
  phase_names+=("$1")
  phase_walls+=("$wall")
  phase_cpus+=("$(awk -v a="$phase_cpu_start" -v b="$cpu_now" 'BEGIN { printf "%.1f", b - a }')")
}
run_start_wall=$(date +%s.%N)
read_cpu
run_start_cpu=$cpu_now

status=0
if [ "$build_first" = 1 ]; then
  for preset in test release; do
    phase_begin
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    phase_end "build $preset tree"
  done
fi

xvfb_pid=""
scratch_dirs=()
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ "${#scratch_dirs[@]}" -ne 0 ]; then rm -rf "${scratch_dirs[@]}"; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      break
    fi
  done
fi

# Tests must never write into the user's real configuration.
export XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR="$(mktemp -d)"
# Caches stay out of the user's home. Mesa keeps the shaders it compiled in
# this run's own fresh cache folder, so the window tests of both trees compile
# each shader once (compiling them is most of what the software rasteriser's
# tests spend) and nothing of an earlier run is reused.
export XDG_CACHE_HOME="$(mktemp -d)"
# OpenGL tests render with Mesa's software rasteriser whatever the machine
# has, so that their pictures match the references in ostra71/tests/golden.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
# The rasteriser draws on the calling thread: with worker threads still
# shutting down while the leak checker stops the process at exit, the checker
# itself can crash and fail a test that passed.
export LP_NUM_THREADS=0
chmod 700 "$XDG_RUNTIME_DIR"
scratch_dirs+=("$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME")
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# CTest starts each test in a folder of the build tree, and no test may write
# into the folder it runs in. The game's log file ("logfile.txt", which goes
# to the working folder by default) written in a build tree during this run
# fails the run; older ones are left alone.
run_start=$(mktemp)

# How many tests CTest would run in a tree for the arguments.
count_tests() {
  ctest --test-dir "$1" -N "${@:2}" | awk '/^Total Tests:/ { print $3 }'
}

# The tree's rules: no include runs up a layer (ARCHITECTURE.md), and every
# file follows .clang-format.
phase_begin
python3 "$root/scripts/check-layers.py" "$root" || status=1
"$root/scripts/check-format.sh" || status=1
phase_end "layer and format checks"

unit_sanitized=$(count_tests "$build" -E '^fuzz\.')
phase_begin
ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^fuzz\.' || status=1
phase_end "unit tests, sanitized"

unit_optimised=$(count_tests "$release_build")
phase_begin
ctest --test-dir "$release_build" --output-on-failure -j "$jobs" || status=1
phase_end "unit tests, optimised"

# The floor-texture race test: the cache's sources, the base library's
# thread with the few sources it needs, and the test, compiled with the
# thread sanitizer into a tree of their own and linked with the release
# tree's platform library; nothing else of the libraries is built again.
build_race_test() {
  local base=trx/gameengine/baselib/src
  local sources=(trx/environment/src/terrain/EFloorTexture.cpp
    trx/environment/src/terrain/EFloorTextureWorker.cpp
    trx/environment/tests/terrain/FloorTextureRaceMain.cpp
    "$base/system/BLThread.cpp" "$base/system/BLCriticalSection.cpp"
    "$base/system/BLSystemOutput.cpp" "$base/text/BLString.cpp" "$base/text/BLFormat.cpp"
    "$base/text/BLPool.cpp" "$base/text/FormatScratch.cpp" "$base/text/BLAllocFailure.cpp"
    "$base/core/BLError.cpp" "$base/core/BLLogFile.cpp")
  local cxx=(clang++-14)
  if command -v ccache >/dev/null; then cxx=(ccache clang++-14); fi
  local platform_dir objects=() src obj
  platform_dir=$(cd "$release_build/platform" && pwd) || return 1
  mkdir -p "$race_build"
  for src in "${sources[@]}"; do
    obj="$race_build/$(basename "$src" .cpp).o"
    "${cxx[@]}" -std=c++20 -O1 -gline-tables-only -fsanitize=thread -pthread \
      -Itrx/environment/include -Itrx/environment/tests -Itrx/gameengine/baselib/include \
      -I"$base" -Iplatform/include -Iostra71/include -Iostbase71/include -c "$src" -o "$obj" ||
      return 1
    objects+=("$obj")
  done
  clang++-14 -fsanitize=thread -pthread "${objects[@]}" -L"$platform_dir" -ltarvex_platform \
    -Wl,-rpath,"$platform_dir" -o "$race_build/floor_texture_race"
}
phase_begin
if [ "$build_first" = 1 ]; then build_race_test || status=1; fi
# The thread sanitizer of clang 14 cannot map its shadow memory on kernels
# that randomise mappings with many bits; without address randomisation the
# layout is the one it expects (setarch is util-linux's, on every Debian).
race_runner=()
if setarch "$(uname -m)" -R true 2>/dev/null; then race_runner=(setarch "$(uname -m)" -R); fi
TSAN_OPTIONS=halt_on_error=1 "${race_runner[@]}" "$race_build/floor_texture_race" || status=1
phase_end "race test, thread sanitizer"

fuzz_targets=$(count_tests "$build" -R '^fuzz\.')
phase_begin
ctest --test-dir "$build" --output-on-failure -j "$jobs" -R '^fuzz\.' || status=1
phase_end "fuzz targets"

stray_logs=$(find "$build" "$release_build" -name logfile.txt -type f -newer "$run_start" || true)
rm -f "$run_start"
if [ -n "$stray_logs" ]; then
  echo "FAILED: tests wrote a log file into their working folder:"
  echo "$stray_logs"
  status=1
fi

benchmarks=0
phase_begin
if [ -d "$release_build/bench" ]; then
  for b in "$release_build"/bench/*_bench; do
    [ -x "$b" ] || continue
    echo "smoke run: $(basename "$b")"
    benchmarks=$((benchmarks + 1))
    "$b" --benchmark_min_time=0.01 >/dev/null || { echo "FAILED: $b"; status=1; }
  done
fi
phase_end "benchmark smoke runs"

cleanup
if [ -n "$xvfb_pid" ]; then wait "$xvfb_pid" 2>/dev/null || true; fi
xvfb_pid=""

total_wall=$(awk -v a="$run_start_wall" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
read_cpu
total_cpu=$(awk -v a="$run_start_cpu" -v b="$cpu_now" 'BEGIN { printf "%.1f", b - a }')
rm -f "$times_file"
echo
echo "What the test command cost ($jobs jobs on $(nproc) cores):"
printf '  %-28s %10s %14s\n' "phase" "wall (s)" "CPU (s)"
for i in "${!phase_names[@]}"; do
  printf '  %-28s %10s %14s\n' "${phase_names[$i]}" "${phase_walls[$i]}" "${phase_cpus[$i]}"
done
printf '  %-28s %10s %14s\n' "all" "$total_wall" "$total_cpu"
echo "Ran $unit_sanitized test binaries sanitized and $unit_optimised optimised," \
  "$fuzz_targets fuzz targets and $benchmarks benchmarks."
if [ "$status" = 0 ]; then echo "All tests passed."; else echo "FAILED: see above."; fi
exit $status
