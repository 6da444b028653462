#!/usr/bin/env bash
# The compiler launcher of a g++ tree's test binaries (TarvexTargets.cmake):
#   test-compiler.sh CLANG [LAUNCHER...] -- COMPILER ARGUMENTS...
# runs [LAUNCHER...] CLANG ARGUMENTS... in place of the tree's COMPILER.
# CMake hands a g++ tree's precompiled header on as "-include <header>",
# beside which the made header lies as <header>.gch; clang takes that file
# as g++ does. While the header itself is made (-x c++-header), an older
# <header>.gch must not be taken, so there the header is included through
# the compiler proper; and the templates its headers use are instantiated
# into it once (-fpch-instantiate-templates, which CMake gives a clang
# tree's headers but not a g++ tree's), instead of again in every test
# translation unit: that took a sixth of compiling the test code.
set -euo pipefail
clang=$1
shift
launcher=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  launcher+=("$1")
  shift
done
shift 2
args=("$@")
making_header=0
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  if [ "${args[i]}" = "-x" ] && [ "${args[i + 1]}" = "c++-header" ]; then making_header=1; fi
done
if [ "$making_header" = 1 ]; then
  args=(-fpch-instantiate-templates)
  while [ "$#" -gt 0 ]; do
    if [ "$1" = "-include" ] && [ "$#" -gt 1 ]; then
      args+=(-Xclang -include -Xclang "$2")
      shift 2
    else
      args+=("$1")
      shift
    fi
  done
fi
exec "${launcher[@]}" "$clang" "${args[@]}"
