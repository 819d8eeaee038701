#!/usr/bin/env bash
# Times a cold configure, build and test run as a new user meets them: a fresh clone, the
# compiler cache off, the given number of cores (taskset pins every process to them).
#   bench/build_time.sh [-c cores] [-f first] [-r revision] [-s source] [-k] [-- ctest args]
#     -c cores     how many cores to use (default 2); also the build and test job count
#     -f first     the first of them (default 0): cores first..first+cores-1
#     -r revision  what to clone (default HEAD of the source)
#     -s source    the repository to clone (default the one holding this script)
#     -k           keep the clone (default: removed at the end)
# Prints the wall time of each phase, the ten slowest objects and the link total of the build,
# and the time of a reference compile before and after them (the machine's speed).
set -euo pipefail

cores=2
first=0
rev=HEAD
src="$(cd "$(dirname "$0")/.." && pwd)"
keep=0
while getopts "c:f:r:s:k" opt; do
  case "$opt" in
    c) cores=$OPTARG ;;
    f) first=$OPTARG ;;
    r) rev=$OPTARG ;;
    s) src=$OPTARG ;;
    k) keep=1 ;;
    *) sed -n '2,10p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ "${1:-}" = -- ] && shift

if ! [[ "$cores" =~ ^[1-9][0-9]*$ ]] || ! [[ "$first" =~ ^[0-9]+$ ]] ||
  [ $((first + cores)) -gt "$(nproc --all)" ]; then
  echo "build_time.sh: -c and -f want cores within 0..$(($(nproc --all) - 1))" >&2
  exit 2
fi

work=$(mktemp -d /tmp/mirelo-build-time.XXXXXX)
cleanup() { if [ "$keep" = 0 ]; then rm -rf "$work"; else echo "clone kept in $work"; fi; }
trap cleanup EXIT
git clone -q "$src" "$work/src"
git -C "$work/src" checkout -q --detach "$(git -C "$src" rev-parse "$rev")"

# Install what is missing first, so the timed phases hold no package downloads: the clone's own
# script, which also fetches the test services' npm packages into the clone's tests/ folder.
bash "$work/src/scripts/install-deps.sh"
build="$work/src/build"

export CCACHE_DISABLE=1
# The test jobs follow from the build jobs as in the README command.
export MIRELO_JOBS=$cores
unset MIRELO_TEST_JOBS
pin=(taskset -c "$first-$((first + cores - 1))")

now() { date +%s.%N; }
# A phase that fails ends the run, except the test phase: its time is still a figure of the run,
# which ends failed after printing them, and the output of each failed test is shown whole.
tests_failed=0
phase() {
  local name=$1
  shift
  local t0 t1 status=0
  t0=$(now)
  "${pin[@]}" "$@" >"$work/$name.log" 2>&1 || status=$?
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", b - a }' >"$work/$name.time"
  if [ "$status" != 0 ] && [ "$name" = test ]; then
    tests_failed=1
    echo "build_time.sh: tests failed; the output of each:" >&2
    # At most 400 lines, counted by awk itself (see the slowest objects below).
    awk '/Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)/ { show = 1 }
      show && shown++ < 400 { print }
      /^Test time =/ || /^\s*[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed/ { show = 0 }' \
      "$work/$name.log" >&2
  elif [ "$status" != 0 ]; then
    echo "build_time.sh: the $name phase failed; the end of its log:" >&2
    tail -n 40 "$work/$name.log" >&2
    exit 1
  fi
}

# This machine's speed at the time of the run: the same compile work has taken half as long
# again on one day as on another. One fixed compile of standard headers, on the first of the
# cores, before and after the timed phases (the quickest of three each time): the figures of two
# runs compare only where their reference compiles are alike.
reference() {
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(now)
    printf '#include <algorithm>\n#include <map>\n#include <regex>\n#include <string>\n
      int main() { std::map<std::string, int> m; std::regex r("a+b"); return (int) m.size(); }\n' |
      taskset -c "$first" c++ -std=c++20 -O2 -x c++ -c -o /dev/null -
    t1=$(now)
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}
ref_before=$(reference)

cd "$work/src"
phase configure cmake -S . -B "$build" -G Ninja -DPython_EXECUTABLE=/usr/bin/python3
phase build cmake --build "$build" -j "$cores"
# The test phase is the README's own command (with nothing left to build, it only runs ctest).
phase test ./mirelo.sh test "$@"

ref_after=$(reference)

secs() { cat "$work/$1.time"; }
mmss() { awk -v s="$1" 'BEGIN { printf "%d:%04.1f", s / 60, s - 60 * int(s / 60) }'; }
total=$(awk -v a="$(secs configure)" -v b="$(secs build)" -v c="$(secs test)" \
  'BEGIN { printf "%.1f", a + b + c }')

echo "Cold run of $(git -C "$work/src" rev-parse --short HEAD) on $cores core(s), compiler cache off"
for p in configure build test; do
  printf '  %-10s %8ss  (%s)\n' "$p" "$(secs "$p")" "$(mmss "$(secs "$p")")"
done
printf '  %-10s %8ss  (%s)\n' total "$total" "$(mmss "$total")"
grep -E '^(100% tests passed|[0-9]+% tests passed)' "$work/test.log" | sed 's/^/  /' || true
echo "  reference compile ${ref_before}s before, ${ref_after}s after (this machine's speed)"

# .ninja_log: start and end in milliseconds, then the output. The rule of each output tells
# links from compiles; a test program's link also writes its test lists (.cmake), which are
# left out so that the link is counted once.
ninja -C "$build" -t targets all 2>/dev/null | sed -E 's/: ([A-Za-z0-9_]+)$/\t\1/' >"$work/rules"
awk -F'\t' 'NR == FNR { rule[$1] = $2; next }
  /^#/ { next }
  { ms = $2 - $1; out = $4; r = rule[out]
    if (r ~ /_LINKER__/) { if (out !~ /\.cmake$/) { link += ms; nlink++ } }
    else if (out ~ /\.o$/) {
      compile += ms; n++
      if (out ~ /(^|\/)tests\//) tests += ms
      printf "%d\t%s\n", ms, out > "'"$work"'/objects"
    } }
  END {
    printf "  compiles  %d objects, %.1fs of CPU (%.0f%% for tests/)\n", n, compile / 1000,
      compile ? 100 * tests / compile : 0
    printf "  links     %d, %.1fs in total\n", nlink, link / 1000
  }' "$work/rules" "$build/.ninja_log"
echo "  ten slowest objects:"
# awk reads the whole list: a reader that stopped at ten would end sort with SIGPIPE now and
# then, and under pipefail a run that passed would end failed.
sort -rn "$work/objects" | awk -F'\t' 'NR <= 10 { printf "    %6.1fs  %s\n", $1 / 1000, $2 }'
[ "$tests_failed" = 0 ]
