#!/usr/bin/env bash
# Installs what is missing, builds every benchmark of bench/ in Release
# (build-release/) and runs them one after the other, then prints one table
# of every figure that has a target: its value (min / median / max over the
# runs), the target, and the median's ratio to the target (at most 1.00 meets
# it).
#
#   scripts/bench.sh [--runs N] [--readme] [bench_name ...]
#
# Names choose the benchmarks (e.g. bench_task_cards); none runs them all.
# --runs N runs each benchmark N times (default 1); each run is a process of
# its own, so the spread of the figures shows how noisy the machine was. The
# output of each run is kept in build-release/bench-logs/, with the date,
# commit and load of the run (run-info.txt). --readme writes the table into
# README.md (scripts/bench-table.py); it needs a run of every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1
readme=
names=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --runs=*) runs=${1#--runs=}; shift ;;
    --readme) readme=1; shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "bench.sh: --runs needs a whole number of at least 1" >&2
  exit 2
fi

./scripts/install-deps.sh
./scripts/configure.sh build-release Release -DYARD_BUILD_BENCH=ON
every=0
if [[ ${#names[@]} -eq 0 ]]; then
  mapfile -t names < <(cd bench && ls bench_*.cpp | sed 's/\.cpp$//')
  every=1
elif [[ -n $readme ]]; then
  echo "bench.sh: --readme writes the table from a run of every benchmark; name none" >&2
  exit 2
fi
cmake --build build-release --target "${names[@]}"

logs=build-release/bench-logs
rm -rf "$logs"
mkdir -p "$logs"
load() { cut -d' ' -f1 /proc/loadavg; }
display=offscreen
[[ -n ${DISPLAY:-} ]] && display="display $DISPLAY" || display="offscreen, Xvfb for the programs on a display"
{
  echo "date=$(date -u '+%-d %B %Y, %H:%M UTC')"
  echo "commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet HEAD 2>/dev/null || echo ' with changes')"
  echo "processors=$(nproc)"
  echo "runs=$runs"
  echo "every=$every"
  echo "display=$display"
  echo "names=${names[*]}"
  echo "load_start=$(load)"
} >"$logs/run-info.txt"
for name in "${names[@]}"; do
  for ((run = 1; run <= runs; run++)); do
    echo "== $name (run $run of $runs)"
    # The benchmarks that sign in keep their token in a keyring of their own.
    # They draw offscreen, but for the program at rest and the lists' memory
    # and scrolling, which run on the display as the operator sees it: this
    # one's, else a virtual one (Xvfb) the benchmark starts itself.
    platform=(env QT_QPA_PLATFORM=offscreen)
    if [[ $name == bench_at_rest || $name == bench_list_memory || $name == bench_list_scroll ]]; then
      platform=(env)
    fi
    dbus-run-session -- "${platform[@]}" ./scripts/with-keyring.sh "build-release/bench/$name" \
      | tee "$logs/$name.$run.txt" || echo "$name failed (run $run)" | tee -a "$logs/$name.$run.txt"
  done
done

echo "load_end=$(load)" >>"$logs/run-info.txt"
python3 scripts/bench-table.py "$logs" ${readme:+--readme README.md}
