#!/usr/bin/env bash
# The layer check on small trees: each bad include below fails it with its own line, and a tree
# of includes that only point down passes.
#   check-layers-test.sh CHECK_SCRIPT WORK_DIR
set -euo pipefail
check=$1
work=$2
rm -rf "$work"
fails=0

# tree NAME: a fresh tree with a board file and a rules file that include downward only.
tree() {
  local dir=$work/$1
  mkdir -p "$dir/platform/base" "$dir/Classes/rules" "$dir/Classes/board" "$dir/Classes/play"
  printf '#include "platform/base/Log.h"\n#include <vector>\n' >"$dir/Classes/rules/Grid.cpp"
  printf '#include "rules/Grid.h"\n#include "board/Star.h"\n' >"$dir/Classes/board/Star.cpp"
  printf '#include "board/Star.h"\n' >"$dir/Classes/play/Game.cpp"
  echo "$dir"
}

expect() {
  local name=$1 line=$2 want=$3
  local dir out status=0
  dir=$(tree "$name")
  printf '%s\n' "$line" >>"$dir/Classes/rules/Grid.cpp"
  out=$("$check" --root "$dir" 2>&1) || status=$?
  if [ "$status" = 0 ] || ! grep -qF "$want" <<<"$out"; then
    echo "FAIL $name: status $status, wanted \"$want\" in:"; echo "$out"; fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}

dir=$(tree clean)
if "$check" --root "$dir" >/dev/null 2>&1; then echo "ok   clean"; else
  echo "FAIL clean: a downward tree is refused"; fails=$((fails + 1)); fi
if "$check" --root "$dir" --stamp "$work/stamp" && [ -f "$work/stamp" ]; then echo "ok   stamp"; else
  echo "FAIL stamp: no stamp for a clean tree"; fails=$((fails + 1)); fi

expect upward '#include "board/Star.h"' 'upward include: Classes/rules/Grid.cpp includes "board/Star.h"'
expect relative '#include "../play/Game.h"' 'relative include: Classes/rules/Grid.cpp includes "../play/Game.h"'
expect dotted '#include "rules/../play/Game.h"' 'relative include'
expect here '#include "./Grid.h"' 'relative include'
expect absolute '#include "/usr/include/stdio.h"' 'absolute include'
expect angle '#include <play/Game.h>' 'upward include: Classes/rules/Grid.cpp includes "play/Game.h"'
expect unknown '#include "elsewhere/Thing.h"' 'unknown folder'

rm -f "$work/stamp-bad"
dir=$(tree stampbad)
printf '#include "../play/Game.h"\n' >>"$dir/Classes/rules/Grid.cpp"
if "$check" --root "$dir" --stamp "$work/stamp-bad" 2>/dev/null || [ -f "$work/stamp-bad" ]; then
  echo "FAIL stamp-bad: a bad tree left a stamp"; fails=$((fails + 1))
else echo "ok   stamp-bad"; fi

[ "$fails" = 0 ]
