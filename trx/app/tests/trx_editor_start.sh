#!/usr/bin/env bash
# Starts "trx -editor" with the base data on an 800 x 600 display of its own
# and compares its picture, once the editor is up over the default map (the
# toolkit's menus and the editor's five on the bar, the toolbar, the map's
# ground, hill and objects), with the reference picture
# trx/editor/tests/golden/editor_start.png, within a software rasteriser's
# tolerance (the engine's picture tests' bounds). The frame counters are
# switched off first, since they change with every frame. Then the editor
# ends with quit and writes its desktop layout into the test's own copy of
# the base data's UI folder.
#
# With TARVEX_UPDATE_GOLDEN=1 the picture becomes the new reference. On a
# mismatch the picture and a difference picture are written to a folder
# under the temporary folder that the failure names.
#
# Usage: trx_editor_start.sh <trx> <trx_crash_dialog> <base data folder>
#                            <trx_window_capture> <golden folder>
# Without Xvfb it fails under CI=true and is skipped (77) elsewhere.
set -uo pipefail

trx=$1
dialog=$2
data=$3
capture=$4
golden=$5/editor_start.png
. "$(dirname "$0")/trx_test_lib.sh"

command -v Xvfb >/dev/null 2>&1 || need "no Xvfb"
command -v xwininfo >/dev/null 2>&1 || need "no xwininfo"

work=$(mktemp -d)
pid=""
xvfb=""
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in out err; do
    [ -f "$work/$f" ] && { echo "--- $f" >&2; tail -40 "$work/$f" >&2; }
  done
  exit 1
}

# The base data as the program sees it, a copy of its own (the editor writes
# its desktop layout into its UI folder; the file system does not follow
# links into another tree).
mkdir -p "$work/config" "$work/run"
chmod 700 "$work/run"
cp -rL "$data" "$work/base" || fail "cannot copy the base data $data"
rm -f "$work/base/UI/desktop.xml"
cp "$trx" "$work/trx" || fail "cannot copy $trx"
cp "$dialog" "$work/trx_crash_dialog" || fail "cannot copy $dialog"

start_xvfb 800x600x24 || fail "no display of 800x600x24 opens"
mkfifo "$work/in"
exec 3<>"$work/in"
(cd / && XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" ALSOFT_DRIVERS=null \
  exec "$work/trx" -editor <"$work/in" >"$work/out" 2>"$work/err") &
pid=$!

await 1200 our_window || fail "no window titled Tarvex"
echo "set p_showfps 0" >&3
echo "set p_showtricount 0" >&3
await 600 grep -qx '>set p_showtricount 0' "$work/out" || fail "the console took no command"
# The comparison of a captured picture with the reference (or, with
# TARVEX_UPDATE_GOLDEN=1, the new reference).
cat >"$work/compare.py" <<'PY'
import os, struct, sys, tempfile, zlib

def read_ppm(path):
    data = open(path, "rb").read()
    magic, size, depth, pixels = data.split(b"\n", 3)
    w, h = map(int, size.split())
    return w, h, pixels[: w * h * 3]

def read_png(path):
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                sys.exit("the reference is no 8-bit RGB PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, rows, stride, prev = zlib.decompress(idat), [], w * 3, bytearray(w * 3)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = prev[x]
            c = prev[x - 3] if x >= 3 else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, b"".join(rows)

def write_png(path, w, h, rgb):
    raw = b"".join(b"\x00" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

w, h, shot = read_ppm(sys.argv[1])
if os.environ.get("TARVEX_UPDATE_GOLDEN") == "1":
    write_png(sys.argv[2], w, h, shot)
    print("wrote", sys.argv[2])
    sys.exit(0)
gw, gh, ref = read_png(sys.argv[2])
if (gw, gh) != (w, h):
    sys.exit("the picture is %d x %d, the reference %d x %d" % (w, h, gw, gh))
# The engine's picture tests' bounds: an average difference of at most 2
# (the sum of the three channels' differences, 0..765), at most 0.5 % of the
# pixels above 48.
total, outliers, diff = 0, 0, bytearray(len(shot))
for i in range(0, len(shot), 3):
    d = abs(shot[i] - ref[i]) + abs(shot[i + 1] - ref[i + 1]) + abs(shot[i + 2] - ref[i + 2])
    total += d
    if d > 48:
        outliers += 1
        diff[i] = 255
    else:
        diff[i] = diff[i + 1] = diff[i + 2] = min(255, d * 8)
average = total / (w * h)
print("average difference %.3f, %d pixels above 48" % (average, outliers))
if average > 2 or outliers * 1000 > 5 * w * h:
    if os.environ.get("LAST_TRY") != "1":
        sys.exit("differs")
    folder = tempfile.mkdtemp(prefix="editor_start_")
    write_png(os.path.join(folder, "picture.png"), w, h, shot)
    write_png(os.path.join(folder, "difference.png"), w, h, bytes(diff))
    sys.exit("written to " + folder)
PY

# A few frames without the counters, the desktop's fade-in over. A loaded
# machine can take longer to show the first frames, so the picture is taken
# again for a while before it counts as different.
sleep 3
matched=0
for try in $(seq 20); do
  last=$([[ $try == 20 ]] && echo 1)
  # The window is looked up again for each picture: the program can have
  # made it anew since the last, and the old one's id then names no window.
  if ! id=$(window_id) || ! "$capture" "$id" "$work/shot.ppm" 2>"$work/compare.out"; then
    if [[ $last == 1 ]]; then
      cat "$work/compare.out"
      fail "the window cannot be captured"
    fi
    sleep 1
    continue
  fi
  if LAST_TRY=$last "$python" "$work/compare.py" "$work/shot.ppm" "$golden" >"$work/compare.out" 2>&1; then
    matched=1
    break
  fi
  sleep 1
done
cat "$work/compare.out"
[[ $matched == 1 ]] || fail "the picture differs from $golden"

echo quit >&3
status=0
await_exit || status=$?
exec 3>&-
[ "$status" -eq 0 ] || fail "trx ended with $status, not 0"
[ -f "$work/base/UI/desktop.xml" ] || fail "the editor wrote no desktop layout"
echo "trx editor start test passed"
exit 0
