#!/usr/bin/env bash
# run-fuzzer.sh BINARY SEED_DIR SECONDS ARTIFACT_DIR: fuzz for SECONDS on a
# scratch copy of the seeds. SEED_DIR.dict, when it exists, is the target's
# dictionary; SEED_DIR.flags, when it exists, holds further libFuzzer flags on
# one line (they come last, so they win, e.g. a larger -max_len). An input
# that crashes the target, leaks or runs out of time or memory is kept in
# ARTIFACT_DIR (in the test build tree), and its path is printed, so it can be
# run again: BINARY <path>.
set -euo pipefail
bin=$1; seeds=$2; secs=$3; artifacts=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$artifacts"
if [ -d "$seeds" ]; then cp -r "$seeds"/. "$scratch/corpus/"; fi
extra=()
if [ -f "$seeds.dict" ]; then extra+=("-dict=$seeds.dict"); fi
if [ -f "$seeds.flags" ]; then read -r -a flags < "$seeds.flags"; extra+=("${flags[@]}"); fi
# libFuzzer ends at its first check after more whole seconds than
# -max_total_time have passed since the process started (it counts whole
# seconds), so a limit of N runs N + 1 seconds: SECONDS - 1 runs SECONDS.
limit=$secs
if [ "$secs" -gt 1 ]; then limit=$((secs - 1)); fi
marker="$scratch/started"
touch "$marker"
"$bin" -max_total_time="$limit" -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$artifacts/" -print_final_stats=0 "${extra[@]}" "$scratch/corpus" 2>"$scratch/log" || {
  tail -60 "$scratch/log"
  found=$(find "$artifacts" -type f -newer "$marker" 2>/dev/null || true)
  if [ -n "$found" ]; then
    echo "The failing input is kept; run it again with: $bin <file>"
    printf '  %s\n' $found
  fi
  exit 1; }
tail -3 "$scratch/log"
