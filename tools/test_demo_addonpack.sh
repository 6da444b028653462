#!/bin/bash
# The demo modification through addonpack: packed from one game folder and
# installed into another it arrives file for file; a cut package is refused
# with addonpack's message and installs nothing; the game folder it was
# packed from stays as it was. With the demo's play test binary, the game
# world started on the installed copy lists the modification and plays its
# mission to the success.
# Usage: test_demo_addonpack.sh <addonpack> <built demo mod folder> [<trx_demo_tests>]
set -u
addonpack=$1
demo=$2
# The demo's play test binary (optional): it plays the installed copy.
demo_tests=${3:-}

fail() { echo "test_demo_addonpack: $*" >&2; exit 1; }

work=$(mktemp -d) || fail "no scratch folder"
trap 'rm -rf "$work"' EXIT
from=$work/from
to=$work/to
mkdir -p "$from/mods" "$to/mods" || fail "cannot make the game folders"
cp -r "$demo" "$from/mods/Demo" || fail "cannot copy $demo"

out=$("$addonpack" --game-dir "$from" list) || fail "list failed"
[[ $out == *Demo* ]] || fail "list does not show Demo: $out"
out=$("$addonpack" --game-dir "$from" info Demo) || fail "info failed"
[[ $out == *"Author: Tarvex"* ]] || fail "info does not show txmod.info's author: $out"

"$addonpack" --game-dir "$from" --yes pack Demo "$work/demo.txmod" >/dev/null ||
  fail "pack failed"
diff -r "$demo" "$from/mods/Demo" >/dev/null || fail "packing changed the modification"
[[ $(ls -A "$from") == mods && $(ls -A "$from/mods") == Demo ]] ||
  fail "packing wrote into the game folder: $(ls -AR "$from" | head)"

"$addonpack" --game-dir "$to" --yes install "$work/demo.txmod" >/dev/null || fail "install failed"
diff -r "$demo" "$to/mods/Demo" || fail "the installed modification differs"
[[ $(ls -A "$to") == mods ]] || fail "install wrote beside mods/: $(ls -A "$to")"

# The game, on the installed copy, lists the modification and plays its
# mission to the success.
if [[ -n $demo_tests ]]; then
  (cd "$work" && TARVEX_DEMO_MOD=$to/mods/Demo "$demo_tests" \
    --gtest_filter='DemoMission.TheGameListsTheModWithItsIconAndFindsItsTagMarker:DemoMission.ThePlayersUnits*' \
    >"$work/play.log" 2>&1) || fail "the installed modification does not play: $(tail -20 "$work/play.log")"
  grep -q '\[  PASSED  \] 2 tests' "$work/play.log" ||
    fail "the play ran other tests: $(tail -5 "$work/play.log")"
  diff -r "$demo" "$to/mods/Demo" >/dev/null || fail "playing changed the installed modification"
fi

# A cut package: refused with a message, nothing installed.
cut=$work/cut.txmod
head -c $(($(stat -c %s "$work/demo.txmod") / 2)) "$work/demo.txmod" >"$cut"
rm -rf "$to/mods/Demo"
if out=$("$addonpack" --game-dir "$to" --yes install "$cut" 2>&1); then
  fail "a cut package was installed: $out"
fi
[[ -n $out ]] || fail "a cut package was refused without a message"
[[ -z $(ls -A "$to/mods") ]] || fail "a cut package left files: $(ls -A "$to/mods")"
echo "test_demo_addonpack: packed, installed and refused the cut package ($out)"
