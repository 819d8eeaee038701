#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (-DMIRELO_FUZZ=ON) with libFuzzer for a given time,
# a few at a time, each over its seeds, and prints one line per target: the inputs it ran, the
# size of its corpus and what it found. A finding's input is copied into the target's seed
# folder (tests/fuzz/seeds/...), where the plain fuzz tests of `./mirelo.sh test` replay it.
#   scripts/fuzz-campaign.sh <build folder> [seconds per target] [target ...]
# (every target when none is named).
# MIRELO_FUZZ_JOBS targets run at once (default 3); MIRELO_FUZZ_TIMEOUT seconds on one input
# count as a hang (default 20); one allocation over MIRELO_FUZZ_MALLOC_LIMIT_MB (default 512) is
# a finding. A seed listed by the build but missing fails the target. The corpora grown by a campaign stay in <build>/fuzz-campaign
# for the next one. Exits 1 when anything was found.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "$1" && pwd)"
SECONDS_EACH=${2:-60}
shift 2 2>/dev/null || shift $#
JOBS=${MIRELO_FUZZ_JOBS:-3}
TIMEOUT=${MIRELO_FUZZ_TIMEOUT:-20}
# One allocation larger than this is a finding (a decoder trusting a size its input claims),
# though the process as a whole stays under the RSS limit.
MALLOC_LIMIT=${MIRELO_FUZZ_MALLOC_LIMIT_MB:-512}
WORK="$BUILD/fuzz-campaign"
mkdir -p "$WORK/corpus" "$WORK/seeds" "$WORK/findings" "$WORK/logs" "$WORK/results"
rm -f "$WORK/results/"*

# The sanitizers as in the sanitizer test runs: any undefined behaviour ends the input as a
# finding; the suppressions name only third-party code (scripts/sanitize/).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0:new_delete_type_mismatch=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/sanitize/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$ROOT/scripts/sanitize/ubsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy

relative() {
  case "$1" in
    "$ROOT"/*) echo "${1#"$ROOT"/}" ;;
    *) echo "$1" ;;
  esac
}

run_target() {
  local manifest=$1 name program findings log corpus seeds home status result
  name=$(basename "$manifest" .txt)
  program=$(sed -n 1p "$manifest")
  findings=$(sed -n 2p "$manifest")
  log="$WORK/logs/$name.log"
  corpus="$WORK/corpus/$name"
  seeds="$WORK/seeds/$name"
  home="$WORK/home/$name"
  rm -rf "$seeds" "$home" "$WORK/findings/$name"
  mkdir -p "$corpus" "$seeds" "$home" "$WORK/findings/$name"
  # The seeds are read from a folder of their own; new inputs go to the corpus (the first).
  # A seed missing (a folder moved since the build was configured) is an error, not a
  # campaign over fewer seeds.
  local missing=""
  while IFS= read -r seed; do
    if [ -z "$seed" ]; then continue; fi
    if [ -f "$seed" ]; then cp "$seed" "$seeds/"; else missing="$seed"; fi
  done < <(tail -n +3 "$manifest")
  if [ -z "$findings" ] || [ ! -d "$findings" ] || [ -n "$missing" ]; then
    local line
    line=$(printf '%-22s missing seeds: %s' "$name" "${missing:-$findings}")
    echo "$line" >"$WORK/results/$name.line"
    echo "$line"
    return
  fi
  # The application's targets read their settings from HOME: each gets an empty one.
  (cd "$WORK/findings/$name" &&
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
      "$program" -max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" -rss_limit_mb=3072 \
      -malloc_limit_mb="$MALLOC_LIMIT" \
      -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$WORK/findings/$name/" \
      "$corpus" "$seeds") >"$log" 2>&1
  status=$?

  local runs units artifact kind outcome kept=""
  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -1)
  units=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
  if [ "$status" -eq 0 ] && [ -z "$artifact" ]; then
    outcome="no finding"
  elif [ -n "$artifact" ] && [ -f "$artifact" ]; then
    kind=$(basename "$artifact" | sed 's/-[0-9a-f]*$//')
    mkdir -p "$findings"
    kept="$findings/$name-$(basename "$artifact")"
    cp "$artifact" "$kept"
    outcome="$kind ($(grep -m1 -o 'SUMMARY: .*\|ERROR: libFuzzer: .*' "$log" | head -1))"
  else
    outcome="failed with status $status, no input saved"
  fi
  # One write per target, so the lines of targets ending together do not mix.
  local line
  line=$(printf '%-22s %10s runs  corpus %6s  %s' "$name" "${runs:-?}" "${units:-?}" "$outcome")
  if [ -n "$kept" ]; then
    line+=$(printf '\n%-22s reproducer %s (report: %s)' "" "$(relative "$kept")" "$(relative "$log")")
  fi
  echo "$line" >"$WORK/results/$name.line"
  echo "$line"
}

manifests=()
if [ $# -eq 0 ]; then
  manifests=("$BUILD"/fuzz-targets/*.txt)
else
  for name in "$@"; do manifests+=("$BUILD/fuzz-targets/$name.txt"); done
fi
for manifest in "${manifests[@]}"; do
  if [ ! -f "$manifest" ]; then
    echo "No fuzz target $(basename "$manifest" .txt) in $BUILD (configured with -DMIRELO_FUZZ=ON?)" >&2
    exit 2
  fi
done
echo "Fuzzing ${#manifests[@]} targets for ${SECONDS_EACH} s each, ${JOBS} at a time"
running=0
for manifest in "${manifests[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$manifest" &
  running=$((running + 1))
done
wait

found=$(grep -l reproducer "$WORK/results/"*.line 2>/dev/null | wc -l)
failed=$(grep -L 'no finding' "$WORK/results/"*.line 2>/dev/null | wc -l)
if [ "$failed" -gt 0 ]; then
  echo "${#manifests[@]} targets: $failed with a finding, $found reproducer(s) kept as seeds."
  exit 1
fi
echo "${#manifests[@]} targets: no finding."
