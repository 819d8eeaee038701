#!/usr/bin/env bash
# Installs what is missing, builds, then either runs the player or runs the test suite.
#   ./mirelo.sh run [file ...]   start Mirelo Player (the built-in demo when no file is given)
#   ./mirelo.sh test [ctest args] run every test
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
mode=${1:-run}
shift || true

bash "$ROOT/scripts/install-deps.sh"

export CCACHE_BASEDIR="$ROOT"
if [ -z "${CCACHE_DIR:-}" ]; then
  if mkdir -p /var/cache/mirelo-ccache 2>/dev/null && [ -w /var/cache/mirelo-ccache ]; then
    export CCACHE_DIR=/var/cache/mirelo-ccache
  else
    export CCACHE_DIR="$HOME/.cache/mirelo-ccache"
  fi
fi
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
BUILD=${MIRELO_BUILD_DIR:-$ROOT/build}
JOBS=${MIRELO_JOBS:-$(nproc)}

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DPython_EXECUTABLE=/usr/bin/python3 ${MIRELO_CMAKE_ARGS:-}
cmake --build "$BUILD" -j "$JOBS"

# Start a virtual display when there is none: the GL and window tests and a headless run need one.
xvfb_pid=""
start_xvfb() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  local n=99
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
}
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT

case "$mode" in
  run)
    start_xvfb
    "$BUILD/app/mirelo-player" "$@"
    ;;
  test)
    start_xvfb
    export QTWEBENGINE_DISABLE_SANDBOX=1
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 900 "$@"
    ;;
  *)
    echo "usage: $0 run [file ...] | test [ctest args]" >&2
    exit 2
    ;;
esac
