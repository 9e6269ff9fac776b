#!/usr/bin/env bash
# A game played in a real window (under Xvfb) with mouse clicks and keys sent by xdotool is
# recorded with --record; the recording, replayed headless on a fresh data folder, ends on the
# very dump line the windowed run ended on. The desktop asks for less animation (GTK's
# settings file), and the recording says the run had reduced motion.
#   recorded-window.sh RUNNER WORK-FOLDER
# Exit 77 (skipped) without Xvfb or xdotool. RECORDED_WINDOW_PACE stretches the waits
# between inputs for slow builds (the sanitizers').
set -euo pipefail
runner=$1
work=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if [ -z "${RECORDED_WINDOW_ON_DISPLAY:-}" ]; then
  exec "$(dirname "$0")/on-own-display.sh" 1280x1024x24 env RECORDED_WINDOW_ON_DISPLAY=1 "$0" "$@"
fi

# Under the leak checker, the desktop libraries' own allocations are not the game's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/window.lsan-suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

rm -rf "$work"
mkdir -p "$work/window" "$work/replay"
cd "$work"
export TZ=UTC
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations=false\n' \
  >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
"$runner" --data window --clock 1700000000 --size 720x1280 --record game.zvs 2>window.log &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
win=$(xdotool search --sync --onlyvisible --name ZELVORA | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"
# Design units (768 wide, 768 * 1280 / 720 high, origin at the lower left) to window pixels.
pace=${RECORDED_WINDOW_PACE:-1}
pause() { sleep "$(awk -v s="$1" -v p="$pace" 'BEGIN { print s * p }')"; }
click() {
  local x y
  x=$(awk -v d="$1" -v w="$WIDTH" 'BEGIN { printf "%d", d * w / 768 }')
  y=$(awk -v d="$2" -v h="$HEIGHT" 'BEGIN { printf "%d", h - d * h / (768 * 1280 / 720) }')
  xdotool mousemove --window "$win" "$x" "$y" click 1
  pause 1.5
}
keys() {
  xdotool key --window "$win" --delay 150 "$@"
  pause 1.5
}
pause 2
click 668 949.49    # the close of the sign-in panel, which opens by itself at a first launch
click 384 762.67    # the menu's play button
pause 1
click 384 467.49    # the level-start panel's start
click 91 1025.67    # the guide's red pair in the top-left corner
keys Down Left space  # the cursor from the centre to the guide's greens
pause 1
kill -TERM "$pid"
wait "$pid"
trap - EXIT

grep -q '^#! .*--reduce-motion' game.zvs || { echo "the desktop's wish was not heard"; exit 1; }
ended=$(sed -n 's/^# ended with: //p' game.zvs)
[ -n "$ended" ] || { echo "the recording has no final dump"; cat game.zvs; exit 1; }
replayed=$("$runner" --headless --data replay --script game.zvs 2>replay.log | tail -1)
echo "recorded: $(grep -c '^down\|^key' game.zvs) inputs in $(wc -l <game.zvs) lines"
if [ "$ended" != "$replayed" ]; then
  echo "the replay ended elsewhere"
  echo "window: $ended"
  echo "replay: $replayed"
  exit 1
fi
# The inputs reached the game: it is on its first board, past the guide's first two steps.
case "$ended" in
  *'"scene":"game"'*'"score":200,'*) ;;
  *) echo "the clicks and keys did not play: $ended"; exit 1 ;;
esac
echo "the replay ended on the recorded dump"
