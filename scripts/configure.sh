#!/usr/bin/env bash
# Configures a build directory with Ninja and Clang 16:
#   scripts/configure.sh <build dir> <Debug|Release> [-D<option>=<value>...]
# A directory configured earlier with another compiler (GCC) is configured
# afresh, since CMake keeps the compiler of an existing cache.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1
type=$2
shift 2
cache="$dir/CMakeCache.txt"
if [[ -f $cache && -z ${CXX:-} ]] && command -v clang++-16 >/dev/null 2>&1; then
  if ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-16$' "$cache"; then
    echo "$dir was configured with another compiler: configuring it afresh with Clang 16."
    rm -rf "$cache" "$dir/CMakeFiles"
  fi
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
