#!/usr/bin/env bash
# Installs what is missing, builds every benchmark of bench/ in Release
# (build-release/) and runs them one after the other. Arguments name the
# benchmarks to run (e.g. bench_task_cards); none runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/configure.sh build-release Release
if [[ $# -gt 0 ]]; then
  names=("$@")
else
  mapfile -t names < <(cd bench && ls bench_*.cpp | sed 's/\.cpp$//')
fi
cmake --build build-release --target "${names[@]}"
for name in "${names[@]}"; do
  echo "== $name"
  # The benchmarks that sign in keep their token in a keyring of their own.
  QT_QPA_PLATFORM=offscreen dbus-run-session -- ./scripts/with-keyring.sh "build-release/bench/$name"
done
