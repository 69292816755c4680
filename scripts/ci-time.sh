#!/usr/bin/env bash
# Times the README's test command (scripts/test.sh) the way CI meets it: a fresh clone of the
# current commit, no compiler cache, pinned to N cores, and prints the minutes of each phase and
# ctest's summary.
#
#   bash scripts/ci-time.sh [N [FIRST]]   N cores (default 2) starting at core FIRST (default 0)
#
# The clone goes into a temporary folder beside this checkout, because the build reads ../shared;
# it is removed afterwards (set CI_TIME_KEEP=1 to keep it). The full output goes to a log file
# whose name is printed. The exit status is that of the test command.
set -euo pipefail
# The whole script is one block, read before it runs: editing this file during a run of an hour
# must not change the run.
{

cores="${1:-2}"
first="${2:-0}"
case "$cores$first" in
  *[!0-9]*|'') echo "ci-time: N and FIRST are core counts (got '$cores' '$first')" >&2; exit 2 ;;
esac
[ "$cores" -ge 1 ] || { echo "ci-time: N must be at least 1" >&2; exit 2; }
last=$((first + cores - 1))
if [ "$last" -ge "$(nproc --all)" ]; then
  echo "ci-time: cores $first-$last do not exist on this machine ($(nproc --all) cores)" >&2
  exit 2
fi

root="$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)"
commit="$(git -C "$root" rev-parse HEAD)"
parent="$(dirname "$root")"
if [ ! -d "$parent/shared" ]; then
  echo "ci-time: $parent/shared is missing; the build reads the shared reference data there" >&2
  exit 2
fi
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "ci-time: note: uncommitted changes are not part of the timed clone" >&2
fi

clone="$(mktemp -d "$parent/ci-time.XXXXXX")"
# mktemp makes the folder private; a checkout is readable by everyone (a test reads its files as
# an unprivileged user).
chmod 755 "$clone"
log="${TMPDIR:-/tmp}/ci-time-${commit:0:10}-$(date -u +%Y%m%dT%H%M%SZ)-cores$first-$last.log"
times_file="$(mktemp)"
cleanup() { rm -f "$times_file"; [ "${CI_TIME_KEEP:-}" = 1 ] || rm -rf "$clone"; }
trap cleanup EXIT
git clone --quiet --no-checkout "$root" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"

# Nothing from the caller's environment may speed the run up or slow it down: no compiler cache,
# no preset parallelism.
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL CMAKE_GENERATOR || true

echo "ci-time: commit ${commit:0:10}, cores $first-$last, clone $clone"
echo "ci-time: load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
# Every output line is stamped with the wall clock (bash's own clock, no process per line), so the
# phases can be told apart afterwards: set-up until ninja's first step, the build until ctest's
# first line, the tests until the end.
# Processor time of the command (user and system time of this shell's finished descendants), to
# tell a busy machine from more work. `times` runs in this shell, so that it sees its children.
children_cpu() {
  awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } print t }' "$times_file"
}
times >"$times_file"
cpu_before=$(children_cpu)
start=$EPOCHREALTIME
set +e
taskset -c "$first-$last" bash "$clone/scripts/test.sh" 2>&1 |
  while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$log"
status=${PIPESTATUS[0]}
set -e
end=$EPOCHREALTIME
times >"$times_file"
cpu=$(awk -v a="$(children_cpu)" -v b="$cpu_before" 'BEGIN { print a - b }')

awk -v start="$start" -v end="$end" -v status="$status" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
    -v cpu="$cpu" -v cores="$cores" '
  !build && $2 ~ /^\[[0-9]+\/[0-9]+\]$/ { build = $1 }
  $2 ~ /^\[[0-9]+\/[0-9]+\]$/ { steps = $2; gsub(/^\[[0-9]+\/|\]$/, "", steps) }
  !tests && $2 == "Test" && $3 == "project" { tests = $1 }
  / tests passed, / { sub(/^[^ ]+ /, ""); summary = $0 }
  / Total Test time / { sub(/^[^ ]+ /, ""); ttime = $0 }
  END {
    if (!build) build = start
    if (!tests) tests = end
    printf "ci-time: set-up (install check, configure) %6.1f min\n", (build - start) / 60
    printf "ci-time: build (%4s steps)               %6.1f min\n", steps, (tests - build) / 60
    printf "ci-time: tests                             %6.1f min\n", (end - tests) / 60
    printf "ci-time: total                             %6.1f min (%d s)\n", (end - start) / 60, end - start
    # Below 100 %, the command waited (for its tests, or for another program on its cores).
    printf "ci-time: processor time %.1f min, %.0f %% of %d cores over the run\n", cpu / 60, 100 * cpu / ((end - start) * cores), cores
    printf "ci-time: ctest: %s\n", summary ? summary : "no summary (the set-up or the build failed)"
    if (ttime) printf "ci-time: ctest: %s\n", ttime
    printf "ci-time: exit status %d; load after the run: %s\n", status, load
  }' "$log"
echo "ci-time: full log $log"
exit "$status"
}
