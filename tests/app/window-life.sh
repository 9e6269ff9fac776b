#!/usr/bin/env bash
# The window under Xvfb: hidden and shown again it sends the host's background and foreground
# calls (the recording lists them); resized and moved, it opens at that place the next time,
# with its size fitted to the screen's aspect; F11 reaches the runner as its key; a damaged
# placement file is said and left aside.
#   window-life.sh RUNNER WORK-FOLDER
# Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
runner=$1
work=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if [ -z "${WINDOW_LIFE_ON_DISPLAY:-}" ]; then
  exec "$(dirname "$0")/on-own-display.sh" 1280x1024x24 env WINDOW_LIFE_ON_DISPLAY=1 "$0" "$@"
fi
# Every step waits for what it is waiting for (the recording, the window's geometry, the log),
# polled, with a limit only a hung game reaches; no step rests on a guess of how long the game
# takes under load.
limit=${WINDOW_LIFE_LIMIT_S:-60}
wait_for() {  # wait_for WHAT COMMAND...: until the command succeeds, or fail naming WHAT
  local what=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "waited ${limit} s for $what"; exit 1; }
    sleep 0.05
  done
}
within() {  # within SECONDS COMMAND...: whether the command succeeds within that time
  local tries=$(($1 * 20))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}
recorded() { [ "$(grep -cx "$1" first.zvs 2>/dev/null)" -ge "$2" ]; }
geometry_is() {  # geometry_is "X Y WIDTH HEIGHT", or "WIDTH HEIGHT" for the size alone
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$X $Y $WIDTH $HEIGHT" = "$1" ] || [ "$WIDTH $HEIGHT" = "$1" ]
}

# Under the leak checker, the desktop libraries' own allocations are not the game's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/window.lsan-suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

rm -rf "$work"
mkdir -p "$work/data"
cd "$work"
export TZ=UTC

"$runner" --data data --size 720x1280 --record first.zvs 2>first.log &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
win=$(xdotool search --sync --onlyvisible --name ZELVORA | head -1)
# A window hidden before it was first drawn has not been seen, so the game rightly sends no
# background call for it: show it and hide it again until it has been.
xdotool windowunmap "$win"
tries=$limit
until within 1 recorded background 1; do
  tries=$((tries - 1))
  [ "$tries" -gt 0 ] || { echo "no background call for a hidden window"; exit 1; }
  xdotool windowmap "$win"
  sleep 1
  xdotool windowunmap "$win"
done
xdotool windowmap "$win"
wait_for "the foreground call" recorded foreground 1
xdotool windowsize "$win" 400 500
wait_for "the window's new size" geometry_is "400 500"
xdotool windowmove "$win" 30 20
wait_for "the window's new place" geometry_is "30 20 400 500"
xdotool key --window "$win" F11
wait_for "the first F11" recorded "key f11" 1
# Going full screen without a window manager, the window takes no key until it has settled,
# and nothing outside shows when it has: a lost key is sent again.
xdotool key --window "$win" F11
until within 5 recorded "key f11" 2; do xdotool key --window "$win" F11; done
kill -TERM "$pid"
wait "$pid"

calls=$(grep -E '^(background|foreground|key f11)$' first.zvs | tr '\n' ' ')
[ "$calls" = "background foreground key f11 key f11 " ] ||
  { echo "life-cycle calls and keys recorded: '$calls'"; exit 1; }
read -r x y w h full <data/window-placement
[ "$x $y $w $h $full" = "30 20 400 500 0" ] ||
  { echo "placement stored: $x $y $w $h $full"; exit 1; }

"$runner" --data data --size 720x1280 2>second.log &
pid=$!
win=$(xdotool search --sync --onlyvisible --name ZELVORA | head -1)
# 400 x 500 with the 720 : 1280 aspect kept is 281 x 500.
wait_for "the second window at 30,20 as 281 x 500" geometry_is "30 20 281 500"
kill -TERM "$pid"
wait "$pid"
trap - EXIT

# A damaged placement is said once and the window opens where it would.
printf '30 20 lots\n' >data/window-placement
"$runner" --data data --size 720x1280 2>third.log &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
xdotool search --sync --onlyvisible --name ZELVORA >/dev/null
wait_for "the damaged placement's line" grep -q 'does not read as a placement' third.log
kill -TERM "$pid"
wait "$pid"
trap - EXIT
[ "$(grep -c 'does not read as a placement' third.log)" = 1 ] ||
  { echo "the damaged placement was not said once:"; cat third.log; exit 1; }
echo "the window sent its life-cycle calls and kept its place"
