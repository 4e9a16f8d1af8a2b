#!/usr/bin/env bash
# Installs what is missing, builds every benchmark of bench/ in Release
# (build-release/) and runs them one after the other, then prints one table
# of every figure that has a target: its value (min / median / max over the
# runs), the target, and the median's ratio to the target (at most 1.00 meets
# it).
#
#   scripts/bench.sh [--runs N] [bench_name ...]
#
# Names choose the benchmarks (e.g. bench_task_cards); none runs them all.
# --runs N runs each benchmark N times (default 1); each run is a process of
# its own, so the spread of the figures shows how noisy the machine was. The
# output of each run is kept in build-release/bench-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1
names=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --runs=*) runs=${1#--runs=}; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "bench.sh: --runs needs a whole number of at least 1" >&2
  exit 2
fi

./scripts/install-deps.sh
./scripts/configure.sh build-release Release -DYARD_BUILD_BENCH=ON
if [[ ${#names[@]} -eq 0 ]]; then
  mapfile -t names < <(cd bench && ls bench_*.cpp | sed 's/\.cpp$//')
fi
cmake --build build-release --target "${names[@]}"

logs=build-release/bench-logs
rm -rf "$logs"
mkdir -p "$logs"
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

# Each benchmark prints "@target<TAB>figure<TAB>value<TAB>limit<TAB>unit" for
# every figure that has a target (bench/targets.h).
python3 - "$logs" "$runs" "${names[@]}" <<'EOF'
import os, statistics, sys

logs, runs, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
rows = []
for name in names:
    figures = {}
    for run in range(1, runs + 1):
        path = os.path.join(logs, f"{name}.{run}.txt")
        if not os.path.exists(path):
            continue
        with open(path, errors="replace") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) != 5 or parts[0] != "@target":
                    continue
                _, figure, value, limit, unit = parts
                entry = figures.setdefault(figure, {"limit": float(limit), "unit": unit, "values": []})
                entry["values"].append(float(value))
    if not figures:
        rows.append((name, "(prints no target figure)", "", "", "", ""))
    for figure, entry in figures.items():
        values = sorted(entry["values"])
        median = statistics.median(values)
        limit, unit = entry["limit"], entry["unit"]
        spread = " / ".join(f"{v:.2f}" for v in (values[0], median, values[-1]))
        ratio = f"{median / limit:.2f}" if limit > 0 else ("0.00" if median <= 0 else "inf")
        verdict = "OK" if median <= limit else "OVER"
        rows.append((name, figure, f"{spread} {unit}".strip(), f"{limit:g} {unit}".strip(), ratio, verdict))

header = ("benchmark", "figure", f"min / median / max ({runs} run{'s' if runs > 1 else ''})", "target (at most)",
          "median / target", "")
widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
print()
print("  ".join(h.ljust(w) for h, w in zip(header, widths)).rstrip())
print("  ".join("-" * w for w in widths))
for r in rows:
    print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
EOF
