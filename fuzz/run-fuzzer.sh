#!/usr/bin/env bash
# run-fuzzer.sh BINARY SEED_DIR SECONDS [DICT]: fuzz for SECONDS on a scratch copy of the
# seeds, with the dictionary DICT when that file exists.
set -euo pipefail
bin=$1; seeds=$2; secs=$3; dict=${4:-}
dictArg=()
if [ -n "$dict" ] && [ -f "$dict" ]; then dictArg=(-dict="$dict"); fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$scratch/artifacts"
if [ -d "$seeds" ]; then cp -r "$seeds"/. "$scratch/corpus/"; fi
"$bin" ${dictArg[@]+"${dictArg[@]}"} -max_total_time="$secs" -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$scratch/artifacts/" -print_final_stats=0 "$scratch/corpus" 2>"$scratch/log" || {
  tail -60 "$scratch/log"; exit 1; }
tail -3 "$scratch/log"
