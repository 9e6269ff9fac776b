#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, play and test the game.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev rapidjson-dev libtinyxml2-dev libcairo2-dev
  libsdl2-dev libsdl2-mixer-dev libmpg123-dev libjack-jackd2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  lame xvfb xauth xdotool fonts-dejavu-core
  openjdk-17-jdk-headless
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
