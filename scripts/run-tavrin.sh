#!/usr/bin/env bash
# Sets up, builds and starts Tavrin from the build's program folder (build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. To run Tavrin without one, use:  xvfb-run -a build/bin/Tavrin" >&2
  exit 1
fi
exec build/bin/Tavrin "$@"
