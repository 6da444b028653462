#!/usr/bin/env bash
# Starts trx with the base data on displays of four sizes (1024 x 768,
# 1280 x 1024 and 1920 x 1080 at 24 bits, 800 x 600 at 16 bits), each in
# full screen, in a window (Shift held at start, through the platform's
# setting "input.held_at_start") and with -safe. Every case must render
# frames: the white build stamp (tx_showbuildnr) appears at its place in the
# game's 800 x 600 picture, mapped through the scaling onto the display, with
# black bars beside the picture and nothing else in them; the game keeps the
# mode it asked for (r_xres, r_yres); the log names no missing file of the
# base data and no screen mode that could not be set.
#
# Usage: trx_screen_modes.sh <trx> <trx_crash_dialog> <base data folder> <trx_window_capture>
# Without Xvfb it fails under CI=true and is skipped (77) elsewhere.
set -uo pipefail

trx=$1
dialog=$2
data=$3
capture=$4
. "$(dirname "$0")/trx_test_lib.sh"

command -v Xvfb >/dev/null 2>&1 || need "no Xvfb"
command -v xwininfo >/dev/null 2>&1 || need "no xwininfo"

work=$(mktemp -d)
pid=""
xvfb=""
trap cleanup EXIT

case_name=""
fail() {
  echo "FAIL ($case_name): $*" >&2
  for f in out err; do
    [ -f "$work/case/$f" ] && { echo "--- $f" >&2; cat "$work/case/$f" >&2; }
  done
  [ -f "$work/case/logfile.txt" ] && { echo "--- logfile.txt" >&2; cat "$work/case/logfile.txt" >&2; }
  exit 1
}

# The game's picture, as its default and safe modes have it.
game_width=800
game_height=600

# The boxes window_pixels counts for a window of the given size: first the
# build stamp's place (drawn at (7, r_yres - 20) of the game's picture, so
# within 5..200 x (r_yres - 32)..(r_yres - 8)) mapped onto the window, then
# each black bar beside the picture. The picture of the game's size lies in
# the window scaled with its aspect kept and centred.
boxes() {
  "$python" - "$1" "$2" "$game_width" "$game_height" <<'PY'
import math, sys
W, H, gw, gh = map(int, sys.argv[1:])
if (W, H) == (gw, gh):
    x, y, w, h = 0, 0, W, H
else:
    scale = min(W / gw, H / gh)
    w, h = round(gw * scale), round(gh * scale)
    x, y = (W - w) // 2, (H - h) // 2
sx, sy = w / gw, h / gh
out = [x + math.floor(5 * sx), y + math.floor((gh - 32) * sy),
       x + math.ceil(200 * sx), y + math.ceil((gh - 8) * sy)]
if x > 0:
    out += [0, 0, x, H, x + w, 0, W, H]
if y > 0:
    out += [0, 0, W, y, 0, y + h, W, H]
print(*out)
PY
}

# Whether window $1 has the size $2 x $3; its size goes into $width and
# $height.
sized() {
  local geometry
  geometry=$(xwininfo -id "$1" 2>/dev/null) || return 1
  width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
  height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
  [ "$width" = "$2" ] && [ "$height" = "$3" ]
}

# One start of trx: $1 the display ("1280x1024x24"), $2 the case (full,
# window or safe).
run_case() {
  local screen=$1 mode=$2 width height
  case_name="$screen $mode"
  local display_width=${screen%%x*}
  local rest=${screen#*x}
  local display_height=${rest%%x*}

  rm -rf "$work/case"
  mkdir -p "$work/case/config/tarvex" "$work/case/run"
  chmod 700 "$work/case/run"
  ln "$work/trx" "$work/case/trx" 2>/dev/null || cp "$work/trx" "$work/case/trx"
  ln "$work/trx_crash_dialog" "$work/case/trx_crash_dialog" 2>/dev/null ||
    cp "$work/trx_crash_dialog" "$work/case/trx_crash_dialog"
  ln -s "$data" "$work/case/base"
  local args=() fullscreen=1
  case $mode in
    window)
      # The left Shift key, held as the program starts.
      echo "input.held_at_start=0x2A" >"$work/case/config/tarvex/settings.ini"
      fullscreen=0
      ;;
    safe) args=(-safe) ;;
  esac

  rm -f "$work/in"
  mkfifo "$work/in"
  exec 3<>"$work/in"
  (cd / && XDG_CONFIG_HOME="$work/case/config" XDG_RUNTIME_DIR="$work/case/run" \
    exec "$work/case/trx" "${args[@]}" <"$work/in" >"$work/case/out" 2>"$work/case/err") &
  pid=$!
  # The intro videos play before the window takes its name.
  await 1200 our_window || fail "no window titled Tarvex"
  local id
  id=$(window_id)
  # The window takes its mode's size once the screen mode is set.
  local want_width=$game_width want_height=$game_height
  if [ "$fullscreen" = 1 ]; then
    want_width=$display_width
    want_height=$display_height
  fi
  width=0
  height=0
  await sized "$id" "$want_width" "$want_height" ||
    fail "the window is $width x $height, not $want_width x $want_height (full screen: $fullscreen)"

  local place
  place=$(boxes "$width" "$height")
  echo "set tx_showbuildnr 1" >&3
  # The console takes commands once the intro videos are over; the picture
  # is looked at from then on.
  await grep -qx '>set tx_showbuildnr 1' "$work/case/out" || fail "the console took no command"
  # Frames are rendered: the stamp appears where the picture puts it, and the
  # bars stay black.
  local counts="" stamp=0 _
  for _ in $(seq 300); do
    # shellcheck disable=SC2086
    counts=$(window_pixels "$id" $place | tr '\n' ' ') || fail "the window cannot be captured"
    read -r stamp _ <<<"$counts"
    [ "${stamp:-0}" -gt 20 ] && break
    kill -0 "$pid" 2>/dev/null || fail "trx ended before its build stamp was shown"
    sleep 0.1
  done
  [ "${stamp:-0}" -gt 20 ] || fail "no build stamp at $place (white pixels, then lit values of each bar: $counts)"
  local bar
  for bar in ${counts#* }; do
    [ "$bar" -eq 0 ] || fail "$bar lit channel values in the black bars beside the picture ($place)"
  done

  echo "set r_xres" >&3
  echo "set r_yres" >&3
  echo "set r_fullscreen" >&3
  echo quit >&3
  local status=0
  await_exit || status=$?
  exec 3>&-
  [ "$status" -eq 0 ] || fail "trx ended with $status, not 0"
  grep -qx "\[i\]\[-p-\] r_xres = \"$game_width\"" "$work/case/out" || fail "the game's r_xres is not $game_width"
  grep -qx "\[i\]\[-p-\] r_yres = \"$game_height\"" "$work/case/out" || fail "the game's r_yres is not $game_height"
  local switch=off
  [ "$fullscreen" = 1 ] && switch=on
  grep -qx "\[b\]\[-p-\] r_fullscreen = $switch" "$work/case/out" || fail "r_fullscreen is not $switch"
  local log="$work/case/logfile.txt"
  [ -f "$log" ] || fail "no logfile.txt beside trx"
  grep -q '^?QuenvikWrapper' "$log" && fail "the screen mode could not be set"
  # Every file of the devices the base data stands behind must be there.
  grep -E '(mod|base|lang):' "$log" | grep -Ei 'could not (open|load)' &&
    fail "the log names base data that is missing or damaged"
  return 0
}

cp "$trx" "$work/trx" || fail "cannot copy $trx"
cp "$dialog" "$work/trx_crash_dialog" || fail "cannot copy $dialog"
for screen in 1024x768x24 1280x1024x24 1920x1080x24 800x600x16; do
  case_name=$screen
  start_xvfb "$screen" || fail "no display of $screen opens"
  for mode in full window safe; do
    run_case "$screen" "$mode"
  done
  stop_xvfb
done

echo "trx screen-mode test passed"
exit 0
