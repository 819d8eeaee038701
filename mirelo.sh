#!/usr/bin/env bash
# Installs what is missing, builds, then either runs the player or runs the test suite.
#   ./mirelo.sh run [file ...]   start Mirelo Player on the files (the demo files when none given)
#   ./mirelo.sh test [ctest args] run every test
#   ./mirelo.sh test --sanitize [ctest args]
#                                 run every test built with AddressSanitizer, LeakSanitizer and
#                                 UndefinedBehaviorSanitizer, in build-sanitize/
#   ./mirelo.sh fuzz [seconds] [target ...]
#                                 build the fuzz targets with clang and libFuzzer in build-fuzz/
#                                 and run each (or those named) for the given time (default
#                                 60 s); see scripts/fuzz-campaign.sh
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
mode=${1:-run}
shift || true
sanitize=""
if [ "$mode" = test ] && [ "${1:-}" = --sanitize ]; then
  sanitize=address,undefined
  shift
fi

if [ "$mode" = fuzz ]; then
  bash "$ROOT/scripts/install-deps.sh" fuzz
else
  bash "$ROOT/scripts/install-deps.sh"
fi

export CCACHE_BASEDIR="$ROOT"
if [ -z "${CCACHE_DIR:-}" ]; then
  if mkdir -p /var/cache/mirelo-ccache 2>/dev/null && [ -w /var/cache/mirelo-ccache ]; then
    export CCACHE_DIR=/var/cache/mirelo-ccache
  else
    export CCACHE_DIR="$HOME/.cache/mirelo-ccache"
  fi
fi
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# A fresh clone in another folder builds in another directory: leave the build directory out of
# the cache key, so its objects are found (the debug information then names the first folder).
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
BUILD=${MIRELO_BUILD_DIR:-$ROOT/build}
JOBS=${MIRELO_JOBS:-$(nproc)}
# A compile batch of the larger units can take up to 2 GiB: unless the jobs were given, build
# with no more of them than the memory holds, so a small machine does not run out of it.
BUILD_JOBS=$JOBS
if [ -z "${MIRELO_JOBS:-}" ]; then
  mem_kib=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  mem_jobs=$((mem_kib / 2097152))
  if [ "$mem_jobs" -lt 1 ]; then
    mem_jobs=1
  fi
  if [ "$mem_jobs" -lt "$BUILD_JOBS" ]; then
    BUILD_JOBS=$mem_jobs
  fi
fi
sanitize_args=()
if [ -n "$sanitize" ]; then
  BUILD=${MIRELO_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}
  # -O1 with line tables only: the sanitizers' own advice, and it builds the tree in far less
  # time than the default -O2 with full debug information; the reports still name every line.
  sanitize_args=(-DMIRELO_SANITIZE="$sanitize" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
  # Also for the test discovery that runs the test programs while building. Leaks inside
  # third-party libraries that the engine cannot free are suppressed by name
  # (scripts/sanitize/lsan.supp); any other leak and any undefined behaviour fails the test.
  # Qt WebEngine's own objects are freed with a size other than they were made with (inside
  # its Chromium code, never ours), so that one check is off. The leak check's walk of the
  # threads' dynamic TLS blocks at exit now and then reads a stale entry and ends the check
  # with a crash of its own ("Tracer caught signal 11"): those blocks are not followed (at
  # worst, memory reachable only from one of them is reported as a leak).
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:new_delete_type_mismatch=0:intercept_tls_get_addr=0}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/sanitize/lsan.supp:print_suppressions=0}
  # Undefined behaviour inside third-party header code compiled into ours is suppressed by
  # name too (scripts/sanitize/ubsan.supp).
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$ROOT/scripts/sanitize/ubsan.supp:print_suppressions=0}
fi
if [ "$mode" = fuzz ]; then
  fuzz_seconds=${1:-60}
  shift || true
  # The whole tree compiled with clang for libFuzzer and the sanitizers (root CMakeLists.txt),
  # at the optimisation the sanitizer runs use; only the fuzz targets and what they link are
  # built.
  BUILD=${MIRELO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
  export CC=clang CXX=clang++
  sanitize_args=(-DMIRELO_FUZZ=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DPython_EXECUTABLE=/usr/bin/python3 "${sanitize_args[@]}" \
  ${MIRELO_CMAKE_ARGS:-}
if [ "$mode" = fuzz ]; then
  cmake --build "$BUILD" -j "$BUILD_JOBS" --target mirelo_fuzzers
  exec bash "$ROOT/scripts/fuzz-campaign.sh" "$BUILD" "$fuzz_seconds" "$@"
fi
cmake --build "$BUILD" -j "$BUILD_JOBS"

# Start a virtual display when there is none: the GL and window tests and a headless run need one.
xvfb_pid=""
start_xvfb() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  # The server takes a free display itself and writes its number once it listens, so two runs
  # started together never share one. By default it resets when its last client leaves and
  # drops a client that connects during the reset ("unable to open display"): between two test
  # programs the display often has no client, so it must never reset.
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$number")"
  rm -f "$number"
}
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT

case "$mode" in
  run)
    start_xvfb
    if [ $# -eq 0 ]; then
      # A first look: the demo files the build makes beside the program, the first movie playing.
      set -- "$BUILD/app/test_video_1.mov" "$BUILD/app/test_video_2.mov" \
        "$BUILD/app/test_image.jpg" "$BUILD/app/test_pdf.pdf"
    fi
    "$BUILD/app/mirelo-player" "$@"
    ;;
  test)
    start_xvfb
    export QTWEBENGINE_DISABLE_SANDBOX=1
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
    # A test that lacks a display, OpenGL or a tool fails here instead of skipping itself, so a
    # broken virtual display cannot pass half the suite.
    export MIRELO_REQUIRE_ALL=1
    # Every test program runs in a fresh home, where the GL driver would compile every shader
    # again: its shader cache is one folder beside the build for all of them.
    export MESA_SHADER_CACHE_DIR=${MESA_SHADER_CACHE_DIR:-$BUILD/test-shader-cache}
    # Many cases spend part of their time waiting (timers, local servers, the display), so six
    # more run than there are build jobs: on 2 cores the cores were still idle a tenth of the
    # time with four more, and the suite took a tenth longer than with six.
    ctest --test-dir "$BUILD" --output-on-failure -j "${MIRELO_TEST_JOBS:-$((JOBS + 6))}" \
      --timeout 900 "$@"
    ;;
  *)
    echo "usage: $0 run [file ...] | test [--sanitize] [ctest args] | fuzz [seconds] [target ...]" >&2
    exit 2
    ;;
esac
