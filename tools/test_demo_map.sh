#!/bin/bash
# make_demo_map run again over the build tree's data, in a scratch folder
# (the base data linked, the modification copied without its maps): it
# writes the maps the build wrote, byte for byte, and logs no error line
# (one that begins with "?").
# Usage: test_demo_map.sh <make_demo_map> <build tree's data folder>
set -u
tool=$1
data=$2

fail() { echo "test_demo_map: $*" >&2; exit 1; }

work=$(mktemp -d) || fail "no scratch folder"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mods" || fail "cannot make the scratch folders"
ln -s "$data/base" "$work/base" || fail "cannot link the base data"
cp -r "$data/mods/Demo" "$work/mods/Demo" || fail "cannot copy the modification"
rm -f "$work/mods/Demo/Maps"/*.txm

out=$("$tool" "$work" 2>&1) || fail "make_demo_map failed: $out"
errors=$(printf '%s\n' "$out" | grep '^?')
[ -z "$errors" ] || fail "make_demo_map logged errors: $errors"
for map in demo.txm freeplay.txm; do
  cmp -s "$work/mods/Demo/Maps/$map" "$data/mods/Demo/Maps/$map" ||
    fail "$map differs from the build's"
done
echo "test_demo_map: both maps as the build wrote them, no error logged"
