#!/usr/bin/env bash
# Prints which folder of the game includes which, and fails on an include that reaches upward
# (or sideways into a folder that is not below). Order, bottom to top:
#   platform, then Classes/: data host state board rewards play front
set -euo pipefail
cd "$(dirname "$0")/.."
order=(platform data host state board rewards play front)
rank() {
  local i
  for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
# The folder a source file belongs to: platform/... or Classes/<folder>/...
folder_of() {
  case "$1" in
    platform/*) echo platform ;;
    Classes/*) f=${1#Classes/}; echo "${f%%/*}" ;;
  esac
}
declare -A edges=()
bad=0
while IFS= read -r file; do
  from=$(folder_of "$file")
  [ -n "$from" ] || continue
  while IFS= read -r inc; do
    case "$inc" in
      platform/*) to=platform ;;
      */*) to=${inc%%/*} ;;
      *) to=$from ;;
    esac
    [ "$(rank "$to")" -ge 0 ] || { echo "unknown folder in $file: \"$inc\"" >&2; bad=1; continue; }
    [ "$to" = "$from" ] && continue
    edges["$from -> $to"]=1
    if [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
      echo "upward include: $file includes \"$inc\"" >&2
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find platform Classes -name '*.h' -o -name '*.cpp' | sort)
echo "folders, top to bottom: $(printf '%s ' $(printf '%s\n' "${order[@]}" | tac))"
for e in "${!edges[@]}"; do echo "  $e"; done | sort -t'>' -k1,1 -k2,2
exit "$bad"
