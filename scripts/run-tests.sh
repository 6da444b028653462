#!/usr/bin/env bash
# Runs every test: the layer and format checks, the GoogleTest binaries under CTest (with a virtual X
# display for window tests), each fuzz target for a few seconds, and each
# benchmark once briefly as a smoke run (its timings are not checked).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/test}
fuzz_build=${2:-build/fuzz}
release_build=${3:-build/release}

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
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
# Caches (Mesa keeps compiled shaders there) stay out of the user's home.
export XDG_CACHE_HOME="$(mktemp -d)"
export MESA_SHADER_CACHE_DISABLE=true
# OpenGL tests render with Mesa's software rasteriser whatever the machine
# has, so that their pictures match the references in ostra71/tests/golden.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
# The rasteriser draws on the calling thread: with worker threads still
# shutting down while the leak checker stops the process at exit, the checker
# itself can crash and fail a test that passed.
export LP_NUM_THREADS=0
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# CTest starts each test in a folder of the build tree, and no test may write
# into the folder it runs in. The game's log file ("logfile.txt", which goes
# to the working folder by default) written in a build tree during this run
# fails the run; older ones are left alone.
run_start=$(mktemp)
log_roots=("$build")
if [ -d "$fuzz_build" ]; then log_roots+=("$fuzz_build"); fi

status=0
# The tree's rules: no include runs up a layer (ARCHITECTURE.md), and every
# file follows .clang-format.
python3 "$root/scripts/check-layers.py" "$root" || status=1
"$root/scripts/check-format.sh" || status=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=1
if [ -d "$fuzz_build" ]; then
  ctest --test-dir "$fuzz_build" --output-on-failure -j "$(nproc)" || status=1
fi
stray_logs=$(find "${log_roots[@]}" -name logfile.txt -type f -newer "$run_start" || true)
rm -f "$run_start"
if [ -n "$stray_logs" ]; then
  echo "FAILED: tests wrote a log file into their working folder:"
  echo "$stray_logs"
  status=1
fi
if [ -d "$release_build/bench" ]; then
  for b in "$release_build"/bench/*_bench; do
    [ -x "$b" ] || continue
    echo "smoke run: $(basename "$b")"
    "$b" --benchmark_min_time=0.01 >/dev/null || { echo "FAILED: $b"; status=1; }
  done
fi
exit $status
