#!/usr/bin/env bash
# Prints which folder of the game includes which, and fails on an include that reaches upward
# (or sideways into a folder that is not below), and on one written relative ("../play/X.h",
# "./X.h") or absolute, which would pass the layer targets' include folders unseen. Order,
# bottom to top:
#   platform, then Classes/: rules data host state board rewards play front
# With --stamp FILE it prints nothing on success and touches FILE: the build runs it so.
# --root DIR checks another tree (the check's own tests).
set -euo pipefail
root="$(dirname "$0")/.."
stamp=""
while [ $# -gt 0 ]; do
  case "$1" in
    --stamp) stamp=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    *) echo "usage: check-layers.sh [--stamp FILE] [--root DIR]" >&2; exit 2 ;;
  esac
done
cd "$root"
order=(platform rules data host state board rewards play front)
# A folder's place in the order, -1 for none of ours; looked up without a subshell, since the
# build runs this check in every build folder.
declare -A ranks=()
for i in "${!order[@]}"; do ranks[${order[$i]}]=$i; done
rank_of() { rank=${ranks[$1]:--1}; }
declare -A edges=()
bad=0
while IFS= read -r file; do
  # The folder a source file belongs to: platform/... or Classes/<folder>/...
  case "$file" in
    platform/*) from=platform ;;
    Classes/*) from=${file#Classes/}; from=${from%%/*} ;;
    *) continue ;;
  esac
  while IFS= read -r line; do
    kind=${line%% *}
    inc=${line#* }
    case "$inc" in
      /*) echo "absolute include: $file includes \"$inc\"" >&2; bad=1; continue ;;
      ./*|../*|*/./*|*/../*)
        echo "relative include: $file includes \"$inc\"" >&2; bad=1; continue ;;
    esac
    # A system header in angle brackets names no folder of ours.
    if [ "$kind" = "angle" ]; then
      rank_of "${inc%%/*}"
      [ "$rank" -ge 0 ] && [ "$inc" != "${inc%%/*}" ] || continue
    fi
    case "$inc" in
      platform/*) to=platform ;;
      */*) to=${inc%%/*} ;;
      *) to=$from ;;
    esac
    rank_of "$to"
    to_rank=$rank
    [ "$to_rank" -ge 0 ] || { echo "unknown folder in $file: \"$inc\"" >&2; bad=1; continue; }
    [ "$to" = "$from" ] && continue
    edges["$from -> $to"]=1
    rank_of "$from"
    if [ "$to_rank" -gt "$rank" ]; then
      echo "upward include: $file includes \"$inc\"" >&2
      bad=1
    fi
  done < <(sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/quote \1/p' \
                  -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/angle \1/p' "$file")
done < <(find platform Classes -name '*.h' -o -name '*.cpp' | sort)
if [ -n "$stamp" ]; then
  [ "$bad" = 0 ] && touch "$stamp"
  exit "$bad"
fi
echo "folders, top to bottom: $(printf '%s ' $(printf '%s\n' "${order[@]}" | tac))"
for e in "${!edges[@]}"; do echo "  $e"; done | sort -t'>' -k1,1 -k2,2
exit "$bad"
