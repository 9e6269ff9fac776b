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
pace=${RECORDED_WINDOW_PACE:-1}
pause() { sleep "$(awk -v s="$1" -v p="$pace" 'BEGIN { print s * p }')"; }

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
pause 2
xdotool windowunmap "$win"
pause 1.5
xdotool windowmap "$win"
pause 1.5
xdotool windowsize "$win" 400 500
pause 0.5
xdotool windowmove "$win" 30 20
pause 1
xdotool key --window "$win" F11
pause 1
xdotool key --window "$win" F11
pause 1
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
pause 1.5
eval "$(xdotool getwindowgeometry --shell "$win")"
kill -TERM "$pid"
wait "$pid"
trap - EXIT
# 400 x 500 with the 720 : 1280 aspect kept is 281 x 500.
[ "$X $Y $WIDTH $HEIGHT" = "30 20 281 500" ] ||
  { echo "the second window opened at $X,$Y as $WIDTH x $HEIGHT"; exit 1; }

# A damaged placement is said once and the window opens where it would.
printf '30 20 lots\n' >data/window-placement
"$runner" --data data --size 720x1280 2>third.log &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
xdotool search --sync --onlyvisible --name ZELVORA >/dev/null
pause 1
kill -TERM "$pid"
wait "$pid"
trap - EXIT
[ "$(grep -c 'does not read as a placement' third.log)" = 1 ] ||
  { echo "the damaged placement was not said once:"; cat third.log; exit 1; }
echo "the window sent its life-cycle calls and kept its place"
