#!/usr/bin/env bash
# Starts a copy of trx in a fresh folder on the current display, with its
# terminal input on a pipe, and checks the run end to end: the start-up lines
# in order (standard output and the log file beside the program), the main
# window "Unnamed", a second copy that ends at once with 255, the command
# quit, the shut-down lines in order, exit code 0 and the configuration file;
# then a copy whose output goes into head -1, which must end with 0 on quit;
# then "trx -safe" with the base data on a display of its own in the safe
# mode (800 x 600, 16 bits): its start-up lines, r_xres 800, its first
# screen (the main menu, matched with tests/golden/smoke_mainmenu_800.png in
# the golden pictures' tolerance; TARVEX_UPDATE_GOLDEN=1 writes it anew), its
# GL window rendering frames (the white build stamp appears in the lower
# left corner once tx_showbuildnr is on), and the shut-down lines and exit
# code 0 on quit.
#
# Usage: trx_smoke.sh <trx> <trx_crash_dialog> <base data folder> <trx_window_capture>
# Without a display (or without Xvfb for the safe-mode run) it fails under
# CI=true and is skipped (77) elsewhere.
set -uo pipefail

trx=$1
dialog=$2
data=$3
capture=$4
golden="$(dirname "$0")/golden"
. "$(dirname "$0")/trx_test_lib.sh"

fail() {
  echo "FAIL: $*" >&2
  for f in out err out2 err3 out4 err4; do
    [ -f "$work/$f" ] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
  done
  [ -f "$work/logfile.txt" ] && { echo "--- logfile.txt" >&2; cat "$work/logfile.txt" >&2; }
  exit 1
}

if [ -z "${DISPLAY:-}" ] || ! xwininfo -root >/dev/null 2>&1; then
  need "no display opens"
fi

work=$(mktemp -d)
pid=""
trap cleanup EXIT

cp "$trx" "$work/trx" || fail "cannot copy $trx"
cp "$dialog" "$work/trx_crash_dialog" || fail "cannot copy $dialog"
mkdir -m 700 "$work/run" "$work/config"
export XDG_RUNTIME_DIR="$work/run"
export XDG_CONFIG_HOME="$work/config"
# No sound card here: OpenAL Soft's null output lets the audio start.
export ALSOFT_DRIVERS=null

# The pipe stays open here for reading and writing, so neither side blocks on
# opening it and trx sees no end of input until the test is done.
mkfifo "$work/in"
exec 3<>"$work/in"
(cd / && exec "$work/trx" <"$work/in" >"$work/out" 2>"$work/err") &
pid=$!

started() { grep -qx 'Init Scriptscheduler\.\.\.' "$work/out"; }

await started || fail "trx did not finish its start-up"
await our_window || fail "no window titled Tarvex of trx"

# A second copy, while the first runs, ends at once with 255 and says nothing.
timeout 20 "$work/trx" </dev/null >"$work/out2" 2>&1
second=$?
[ "$second" -eq 255 ] || fail "second instance ended with $second, not 255"
[ ! -s "$work/out2" ] || fail "second instance printed something"

echo quit >&3
status=0
await_exit || status=$?
[ "$status" -eq 124 ] && fail "trx still runs 30 s after quit"
[ "$status" -eq 0 ] || fail "trx ended with $status, not 0"

steps() { grep -E '^(Init|Destroy) [A-Za-z]+\.\.\.$|^>quit$' "$1"; }

startup_lines='Init UpdateChain...
Init Timer...
Init Screen...
Init Scriptscheduler...
Init GFX...
Init Ostra...
Init Input...
Init GameFramework...
Init Audio...
Init XGUI...'
shutdown_lines='Destroy XGUI...
Destroy Audio...
Destroy GameFramework...
Destroy GFX...
Destroy Ostra...
Destroy Input...
Destroy Scriptscheduler...
Destroy Timer...
Destroy Screen...
Destroy UpdateChain...
Destroy Console...'
expected_out="$startup_lines
>quit
$shutdown_lines"
[ "$(steps "$work/out")" = "$expected_out" ] || fail "standard output shows other steps"
grep -q 'Audio::Initialize() failed' "$work/out" && fail "the audio did not start"

expected_log="Init Filesystem...
$startup_lines
$shutdown_lines
Destroy Filesystem..."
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
status=0
await_exit || status=$?
[ "$status" -eq 124 ] && fail "trx with its output into head -1 still runs 30 s after quit"
exec 4>&-
[ "$status" -eq 0 ] || fail "trx with its output into head -1 ended with $status, not 0"
grep -qx 'Destroy Filesystem\.\.\.' "$work/logfile.txt" || fail "the log of the run into head -1 ends early"

# --- trx -safe with the base data, on a display in the safe mode's own
# screen mode (800 x 600 at 16 bits), so that its full screen covers the
# display without a mode switch.
command -v Xvfb >/dev/null 2>&1 || need "no Xvfb for the safe-mode run"
start_xvfb 800x600x16 || fail "no display of 800 x 600 at 16 bits opens"

mkdir "$work/safe"
cp "$trx" "$work/safe/trx" || fail "cannot copy $trx"
cp "$dialog" "$work/safe/trx_crash_dialog" || fail "cannot copy $dialog"
ln -s "$data" "$work/safe/base" || fail "cannot link the base data $data"
mkfifo "$work/in4"
exec 5<>"$work/in4"
(cd / && exec "$work/safe/trx" -safe <"$work/in4" >"$work/out4" 2>"$work/err4") &
pid=$!
# The intro videos play before the window takes its name.
await 1200 our_window || fail "trx -safe shows no window titled Tarvex"
# Each picture looks the window up again: an id taken once can name a
# window the program has since replaced.

# The first screen is the main menu over the whole picture, the cursor in
# its middle (over "Options"): it matches its reference once the frame-rate and
# triangle lines are off.
echo "set p_showfps 0" >&5
echo "set p_showtricount 0" >&5
[ "${TARVEX_UPDATE_GOLDEN:-}" = 1 ] && sleep 5
menu_shown() { window_matches "$(window_id)" "$golden/smoke_mainmenu_800.png" >"$work/menu"; }
await 100 menu_shown || fail "trx -safe does not show the main menu ($(cat "$work/menu" 2>/dev/null))"

# The white pixels of the build stamp's place, 5..200 x (height - 32)..(height
# - 8) of the window: the stamp is drawn at (7, r_yres - 20) in a window of
# r_yres (600) lines.
stamp_pixels() { window_pixels "$(window_id)" 5 568 200 592; }
stamp_shown() { [ "$(stamp_pixels)" -gt 20 ]; }

before=$(stamp_pixels) || fail "the window of trx -safe cannot be captured"
[ "$before" -eq 0 ] || fail "white in the stamp's place before tx_showbuildnr is on ($before pixels)"
echo "set tx_showbuildnr 1" >&5
echo "set r_xres" >&5
await stamp_shown || fail "trx -safe shows no build stamp with tx_showbuildnr 1 (frames not rendered)"

echo quit >&5
status=0
await_exit || status=$?
[ "$status" -eq 124 ] && fail "trx -safe still runs 30 s after quit"
exec 5>&-
[ "$status" -eq 0 ] || fail "trx -safe ended with $status, not 0"
grep -qx '\[i\]\[-p-\] r_xres = "800"' "$work/out4" || fail "trx -safe does not run at r_xres 800"
grep -q '^?QuenvikWrapper' "$work/out4" && fail "trx -safe could not set its screen mode"
[ "$(steps "$work/safe/logfile.txt")" = "$expected_log" ] || fail "the log of trx -safe shows other steps"
grep -qx 'Loaded mod:Specs/strings.xml' "$work/safe/logfile.txt" ||
  fail "trx -safe did not load the string table of mod:Specs/metastrings.xml"

echo "trx smoke test passed"
exit 0
