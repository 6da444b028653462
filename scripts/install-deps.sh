#!/usr/bin/env bash
# Installs every Debian package that building and testing Tarvex needs.
# This file is the single list of system dependencies. It is idempotent and
# quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config
  clang-14 libclang-rt-14-dev lld clang-format-14 python3
  libclang-cpp16-dev libclang-16-dev llvm-16-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev
  libtinygltf-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri mesa-utils
  libepoxy-dev
  libfreetype-dev fonts-dejavu-core
  libgtk-3-dev
  xvfb xauth
  libx11-dev libglx-dev
  tzdata locales
  libxml2-utils
  libpugixml-dev libxml2-dev
  libembree-dev
  libavformat-dev libavcodec-dev libswscale-dev
  x11-utils
  libode-dev
  libopenal-dev libvorbis-dev libogg-dev
  sox libsox-fmt-base espeak-ng
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -ne 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -y
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The decimal-comma tests run in de_DE.UTF-8, whose decimal separator is ','.
# Generated once; locale -a spells it "de_DE.utf8".
if ! locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null; then
  if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
