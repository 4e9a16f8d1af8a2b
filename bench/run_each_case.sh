#!/usr/bin/env bash
# Runs every benchmark of one benchmark program in a process of its own, so
# that the peak resident memory each prints is its own and not what an
# earlier case left behind:
#   bench/run_each_case.sh build-asan/bench/bench_hostile_hub [extra arguments]
# Under AddressSanitizer, freed memory waits in a quarantine (256 MB by
# default) before it is used again, which the resident memory counts: run
# with ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0 for the program's
# own memory.
set -euo pipefail
program=$1
shift
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for name in $("$program" --benchmark_list_tests "$@"); do
  "$program" --benchmark_filter="^${name}\$" "$@" 2>/dev/null | grep -E 'peak resident' || echo "$name: failed"
done
