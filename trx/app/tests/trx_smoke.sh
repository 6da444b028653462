#!/usr/bin/env bash
# Starts a copy of trx in a fresh folder on the current display, with its
# terminal input on a pipe, and checks the run end to end: the start-up lines
# in order (standard output and the log file beside the program), the main
# window "Unnamed", a second copy that ends at once with 255, the command
# quit, the shut-down lines in order, exit code 0 and the configuration file;
# then a copy whose output goes into head -1, which must end with 0 on quit.
#
# Usage: trx_smoke.sh <trx> <trx_crash_dialog>
# Without a display it fails under CI=true and is skipped (77) elsewhere.
set -uo pipefail

trx=$1
dialog=$2

fail() {
  echo "FAIL: $*" >&2
  for f in out err out2 err3; do
    [ -f "$work/$f" ] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
  done
  [ -f "$work/logfile.txt" ] && { echo "--- logfile.txt" >&2; cat "$work/logfile.txt" >&2; }
  exit 1
}

if [ -z "${DISPLAY:-}" ] || ! xwininfo -root >/dev/null 2>&1; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: no display opens (under CI the smoke test may not skip for this)" >&2
    exit 1
  fi
  echo "SKIP: no display opens" >&2
  exit 77
fi

work=$(mktemp -d)
pid=""
cleanup() {
  exec 3>&- 2>/dev/null
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cp "$trx" "$work/trx" || fail "cannot copy $trx"
cp "$dialog" "$work/trx_crash_dialog" || fail "cannot copy $dialog"
mkdir -m 700 "$work/run" "$work/config"
export XDG_RUNTIME_DIR="$work/run"
export XDG_CONFIG_HOME="$work/config"

# The pipe stays open here for reading and writing, so neither side blocks on
# opening it and trx sees no end of input until the test is done.
mkfifo "$work/in"
exec 3<>"$work/in"
(cd / && exec "$work/trx" <"$work/in" >"$work/out" 2>"$work/err") &
pid=$!

# waits up to 30 s for a command to succeed
await() {
  for _ in $(seq 300); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

started() { grep -qx 'Init Scriptscheduler\.\.\.' "$work/out"; }
# A window titled "Unnamed" that belongs to this process (other tests may
# show windows of the same title meanwhile).
our_window() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Unnamed"/ {print $1}'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qw "$pid" && return 0
  done
  return 1
}

await started || fail "trx did not finish its start-up"
await our_window || fail "no window titled Unnamed of trx"

# A second copy, while the first runs, ends at once with 255 and says nothing.
timeout 20 "$work/trx" </dev/null >"$work/out2" 2>&1
second=$?
[ "$second" -eq 255 ] || fail "second instance ended with $second, not 255"
[ ! -s "$work/out2" ] || fail "second instance printed something"

echo quit >&3
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "trx still runs 30 s after quit"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "trx ended with $status, not 0"

steps() { grep -E '^(Init|Destroy) [A-Za-z]+\.\.\.$|^>quit$' "$1"; }

expected_out='Init UpdateChain...
Init Timer...
Init Screen...
Init Scriptscheduler...
>quit
Destroy Scriptscheduler...
Destroy Timer...
Destroy Screen...
Destroy UpdateChain...
Destroy Console...'
[ "$(steps "$work/out")" = "$expected_out" ] || fail "standard output shows other steps"

expected_log='Init Filesystem...
Init UpdateChain...
Init Timer...
Init Screen...
Init Scriptscheduler...
Destroy Scriptscheduler...
Destroy Timer...
Destroy Screen...
Destroy UpdateChain...
Destroy Console...
Destroy Filesystem...'
[ -f "$work/logfile.txt" ] || fail "no logfile.txt beside trx"
[ "$(steps "$work/logfile.txt")" = "$expected_log" ] || fail "the log file shows other steps"

[ -s "$work/trx.cfg" ] || fail "no trx.cfg beside trx"
config=$(iconv -f UTF-16 -t UTF-8 "$work/trx.cfg") || fail "trx.cfg is not UTF-16"
grep -q '<config>' <<<"$config" || fail "trx.cfg has no config element"
grep -q '"s_language"' <<<"$config" || fail "trx.cfg lacks s_language"
grep -q '"fs_execdir"' <<<"$config" && fail "trx.cfg holds the read-only fs_execdir"
[ -f "$work/run/trx.lock" ] || fail "no lock file under XDG_RUNTIME_DIR"

# Its output into a program that reads one line and ends (head -1): the
# lines after it go into a pipe nobody reads. That must not end trx; quit
# still ends it with 0. quit is typed only once head has gone.
mkfifo "$work/in2" "$work/out3"
exec 4<>"$work/in2"
(cd / && exec "$work/trx" <"$work/in2" >"$work/out3" 2>"$work/err3") &
pid=$!
timeout 30 head -1 <"$work/out3" >"$work/head1" || fail "head -1 got no line from trx"
[ "$(cat "$work/head1")" = "Init UpdateChain..." ] || fail "head -1 got another first line"
echo quit >&4
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "trx with its output into head -1 still runs 30 s after quit"
wait "$pid"
status=$?
pid=""
exec 4>&-
[ "$status" -eq 0 ] || fail "trx with its output into head -1 ended with $status, not 0"
grep -qx 'Destroy Filesystem\.\.\.' "$work/logfile.txt" || fail "the log of the run into head -1 ends early"

echo "trx smoke test passed"
exit 0
