# Shell helpers of the tests that start trx on a display: sourced, not run.
# They expect $pid (the trx process being watched, or empty), $work (the
# test's scratch folder) and $capture (trx_window_capture) where they use
# them.

# The Python interpreter the picture checks below run, looked up once: where
# python3 is a version manager's shim, every start through it costs more
# than the check itself, and the checks run many times while a test waits.
python=$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null)
[ -n "$python" ] && [ -x "$python" ] || python=python3

# The leak checker of a sanitized trx does not follow the thread-local blocks
# of its threads: its tracking of them has crashed at the program's exit
# ("LeakSanitizer has encountered a fatal error") while the threads wound
# down, with or without the base data (the script engine's clang and LLVM
# keep theirs in glibc's dynamic TLS). The leak check itself stays on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"

# Fails the test: under CI=true the reason, elsewhere a skip (77) with it.
need() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: $* (under CI this test may not skip for this)" >&2
    exit 1
  fi
  echo "SKIP: $*" >&2
  exit 77
}

# Waits up to 30 s (or the given number of tenths of a second, before the
# command) for a command to succeed; gives up at once when trx has ended.
await() {
  local tenths=300
  if [[ $1 =~ ^[0-9]+$ ]]; then
    tenths=$1
    shift
  fi
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Kills trx ($pid) when it still runs; true when it had to.
kill_trx() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    return 0
  fi
  return 1
}

# Waits up to 30 s for trx to end after quit; its exit code, or 124 when it
# still runs (it is then killed).
await_exit() {
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill_trx && return 124
  local status=0
  wait "$pid" || status=$?
  pid=""
  return "$status"
}

# The id of the window titled "Tarvex" (the name the program takes once it
# has started) that belongs to $pid (other tests may show windows of the
# same title meanwhile).
window_id() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Tarvex"/ {print $1}'); do
    if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qw "$pid"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
our_window() { window_id >/dev/null; }

# Starts an Xvfb of the given screen ("800x600x16") on a free display number
# and points DISPLAY at it; its process id goes into $xvfb. False when none
# starts.
start_xvfb() {
  local n
  xvfb=""
  for n in $(seq 200 260); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
      xvfb=$!
      export DISPLAY=":$n"
      for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && xwininfo -root >/dev/null 2>&1 && return 0
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
      done
      return 1
    fi
  done
  return 1
}

stop_xvfb() {
  if [ -n "${xvfb:-}" ] && kill -0 "$xvfb" 2>/dev/null; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  xvfb=""
}

# The tests' exit trap: the terminal pipe closed, trx and the Xvfb ended, the
# scratch folder gone.
cleanup() {
  exec 3>&- 2>/dev/null
  kill_trx
  stop_xvfb
  rm -rf "$work"
}

# Counts the white pixels of window $1 in the box x0 y0 x1 y1 (window pixels,
# ends excluded) and, where more boxes follow, the lit channel values (above
# 8 of 255) in each of those, which should be black; prints one count per
# box.
window_pixels() {
  local id=$1
  shift
  "$capture" "$id" "$work/shot.ppm" || return 1
  "$python" - "$work/shot.ppm" "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
width, height = map(int, size.split())
boxes = [list(map(int, sys.argv[i:i + 4])) for i in range(2, len(sys.argv), 4)]
dark = bytes(range(9))
for n, (x0, y0, x1, y1) in enumerate(boxes):
    x0, x1 = max(0, x0), min(width, x1)
    count = 0
    for y in range(max(0, y0), min(height, y1)):
        row = pixels[(y * width + x0) * 3:(y * width + x1) * 3]
        if n > 0:
            count += len(row.translate(None, dark))
            continue
        for x in range(0, len(row), 3):
            if row[x] > 200 and row[x + 1] > 200 and row[x + 2] > 200:
                count += 1
    print(count)
PY
}

# Compares window $1 with the reference PNG $2 within the golden pictures'
# tolerance (ostra71_test/GoldenImage.h: the mean of the per-pixel sums of
# the channel differences at most 2, at most 0.5 % of the pixels differing
# by more than 48); prints the mean and the outliers. With
# TARVEX_UPDATE_GOLDEN=1 the capture becomes the reference instead.
window_matches() {
  "$capture" "$1" "$work/shot.ppm" || return 1
  "$python" - "$work/shot.ppm" "$2" <<'PY'
import os, struct, sys, zlib
shot, reference = sys.argv[1], sys.argv[2]
magic, size, depth, pixels = open(shot, "rb").read().split(b"\n", 3)
width, height = map(int, size.split())
stride = width * 3

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

if os.environ.get("TARVEX_UPDATE_GOLDEN") == "1":
    rows = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    with open(reference, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    print("written", reference)
    sys.exit(0)

# The reference: 8-bit RGB, not interlaced, any filter.
data = open(reference, "rb").read()[8:]
idat, at = b"", 0
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b"IHDR":
        ref_w, ref_h, bits, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        if (bits, colour, interlace) != (8, 2, 0):
            sys.exit("the reference is not an 8-bit RGB PNG")
    elif kind == b"IDAT":
        idat += body
    at += 12 + length
if (ref_w, ref_h) != (width, height):
    print(f"size {width} x {height}, the reference's {ref_w} x {ref_h}")
    sys.exit(1)
raw, ref, prior = zlib.decompress(idat), bytearray(), bytearray(stride)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride if kind else 0):
        a = line[x - 3] if x >= 3 else 0
        b, c = prior[x], prior[x - 3] if x >= 3 else 0
        if kind == 1: line[x] = (line[x] + a) & 255
        elif kind == 2: line[x] = (line[x] + b) & 255
        elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    ref += line
    prior = line
total = outliers = 0
for i in range(0, len(ref), 3):
    d = abs(pixels[i] - ref[i]) + abs(pixels[i + 1] - ref[i + 1]) + abs(pixels[i + 2] - ref[i + 2])
    total += d
    outliers += d > 48
mean = total / (width * height)
print(f"mean difference {mean:.2f}, {outliers} outliers")
sys.exit(0 if mean <= 2 and outliers * 1000 <= 5 * width * height else 1)
PY
}
