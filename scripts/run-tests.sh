#!/usr/bin/env bash
# Runs every test: the GoogleTest binaries under CTest (with a virtual X
# display for window tests) and each fuzz target for a few seconds.
set -euo pipefail
build=${1:-build/test}
fuzz_build=${2:-build/fuzz}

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
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=1
if [ -d "$fuzz_build" ]; then
  ctest --test-dir "$fuzz_build" --output-on-failure -j "$(nproc)" || status=1
fi
exit $status
