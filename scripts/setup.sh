#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, then builds.
# Run as root or as a user who may use sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # building
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-serialport-dev qt6-svg-dev libgl-dev
  # Qt6Charts' CMake package asks for Qt6OpenGL, which its package only recommends.
  libqt6opengl6-dev
  # running: the window system and image plugins, a font for the Persian texts
  qt6-qpa-plugins qt6-image-formats-plugins fonts-dejavu-core
  xvfb xauth
  # the desktop tests: a real window manager over Xvfb
  openbox
  # testing and benchmarks; wmf2svg loads no font without the URW fonts
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils libwmf-bin fonts-urw-base35
  # the format check that CI runs (scripts/check-format.sh)
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}" >&2
      echo "Run this script as root, or install sudo and run it as a user who may use it." >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  # sudo drops the environment, so the setting goes through env.
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
