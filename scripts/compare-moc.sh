#!/usr/bin/env bash
# Compares the moc output of two build directories of the same source tree
# byte for byte: every moc_*.cpp and *.moc (AUTOMOC's and qt_wrap_cpp's). Both
# directories must be built, and sit at the same
# depth below the source tree (moc writes the relative path of the header).
#   scripts/compare-moc.sh <build dir> <other build dir>
# E.g. a build with -DYARD_MOC_ALL_INCLUDES=ON against one without it.
set -euo pipefail
a=$1
b=$2
compared=0
differ=0
missing=0
declare -A per_dir=()
while IFS= read -r -d '' file; do
  rel=${file#"$a"/}
  if [[ ! -f $b/$rel ]]; then
    echo "only in $a: $rel"
    missing=$((missing + 1))
    continue
  fi
  compared=$((compared + 1))
  top=${rel%%/*}
  per_dir[$top]=$(( ${per_dir[$top]:-0} + 1 ))
  if ! cmp -s "$file" "$b/$rel"; then
    echo "differs: $rel"
    diff "$file" "$b/$rel" | head -20 || true
    differ=$((differ + 1))
  fi
done < <(find "$a" -mindepth 2 -path "$a/CMakeFiles" -prune -o -type f \
           \( -name 'moc_*.cpp' -o -name '*.moc' \) -print0)
# What the other directory has and this one has not.
while IFS= read -r -d '' file; do
  rel=${file#"$b"/}
  [[ -f $a/$rel ]] || { echo "only in $b: $rel"; missing=$((missing + 1)); }
done < <(find "$b" -mindepth 2 -path "$b/CMakeFiles" -prune -o -type f \
           \( -name 'moc_*.cpp' -o -name '*.moc' \) -print0)
for top in $(printf '%s\n' "${!per_dir[@]}" | sort); do
  echo "  $top: ${per_dir[$top]}"
done
echo "$compared compared, $differ differ, $missing in one directory only"
((differ == 0 && missing == 0))
