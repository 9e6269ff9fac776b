#!/usr/bin/env bash
# The game in a window beside a bare SDL window and peer games, measured from outside in one
# run on one virtual display: CPU (utime + stime of the process and its waited children, from
# /proc) over 10 idle seconds on the first screen and on the board, CPU for 50 clicks 0.1 s
# apart and 2 s after, resident memory on the board, and the time from exec to the window
# being mapped. Medians of RUNS interleaved runs.
#
#   bench/window_idle.sh [BUILD_DIR]        (RUNS=7, PEERS="swell-foop" by default)
#
# ZELVORA_ARGS adds options to the game's command line (--renderer gpu, or --resources DIR for
# a build without its own resources, such as an older revision's to compare with).
#
# Needs Xvfb and xdotool; peers that are not installed are left out. Not part of the suite:
# it takes about a minute per run.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-7}
peers=${PEERS:-swell-foop}
zelvora=$build/zelvora
bare=$build/bench/bench_window_startup
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
[ -x "$zelvora" ] || { echo "no $zelvora (build first)" >&2; exit 2; }

work=$(mktemp -d)
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1600x1600x24 -nolisten tcp -noreset 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/displayfd")"
export SDL_AUDIODRIVER=dummy

ticks() {  # utime + stime + cutime + cstime of a process, in clock ticks
  awk '{print $14 + $15 + $16 + $17}' "/proc/$1/stat"
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
now_ns() { date +%s%N; }
hz=$(getconf CLK_TCK)

# Starts a program, waits for its window; sets PID, WIN and MAPPED_MS.
launch() {
  local t0
  t0=$(now_ns)
  "$@" >"$work/out" 2>&1 &
  PID=$!
  WIN=""
  for _ in $(seq 2000); do
    WIN=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | head -1 || true)
    [ -n "$WIN" ] && break
    kill -0 "$PID" 2>/dev/null || break
  done
  MAPPED_MS=$(( ($(now_ns) - t0) / 1000000 ))
  [ -n "$WIN" ] || { echo "no window from $*" >&2; cat "$work/out" >&2; return 1; }
}

stop() {
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
}

# CPU seconds the process spends over `seconds` of doing nothing.
idle_cpu() {
  local a b
  a=$(ticks "$PID")
  sleep "$1"
  b=$(ticks "$PID")
  echo "scale=2; ($b - $a) / $hz" | bc
}

click() {  # window-relative pixels
  xdotool mousemove --window "$WIN" "$1" "$2" click 1
}

# 50 clicks 0.1 s apart over a box of the window (x0 y0 x1 y1), then 2 s; CPU seconds.
clicks_cpu() {
  local a b i x y
  a=$(ticks "$PID")
  for i in $(seq 0 49); do
    x=$(( $1 + ($3 - $1) * ((i * 7) % 10) / 10 + ($3 - $1) / 20 ))
    y=$(( $2 + ($4 - $2) * ((i * 3) % 10) / 10 + ($4 - $2) / 20 ))
    click "$x" "$y"
    sleep 0.1
  done
  sleep 2
  b=$(ticks "$PID")
  echo "scale=2; ($b - $a) / $hz" | bc
}

geometry() {  # width height of WIN
  xdotool getwindowgeometry "$WIN" | awk '/Geometry:/ {split($2, g, "x"); print g[1], g[2]}'
}

record() { echo "$1 $2 $3" >>"$work/results"; }  # program figure value

measure_zelvora() {
  local data=$work/zelvora-data w h
  rm -rf "$data"
  # shellcheck disable=SC2086
  launch "$zelvora" --data "$data" ${ZELVORA_ARGS:-}
  record zelvora mapped_ms "$MAPPED_MS"
  sleep 3
  read -r w h < <(geometry)
  # A fresh data folder opens the daily gift over the menu: CLAIM, then its close button.
  click $(( w / 2 )) $(( h * 830 / 1280 ))
  sleep 1
  click $(( w * 625 / 720 )) $(( h * 388 / 1280 ))
  sleep 2
  record zelvora idle_menu_s "$(idle_cpu 10)"
  # PLAY on the menu, START on the level panel: design points scaled to the window.
  click $(( w / 2 )) $(( h * 562 / 1280 ))
  sleep 2
  click $(( w / 2 )) $(( h * 840 / 1280 ))
  sleep 3
  record zelvora idle_board_s "$(idle_cpu 10)"
  record zelvora rss_board_MiB "$(( $(rss_kib "$PID") / 1024 ))"
  # The board: 10 x 10 cells from (55, 290) to (665, 900) of a 720 x 1280 screen.
  record zelvora clicks_s "$(clicks_cpu $(( w * 55 / 720 )) $(( h * 290 / 1280 )) \
    $(( w * 665 / 720 )) $(( h * 900 / 1280 )))"
  stop
}

measure_bare() {
  [ -x "$bare" ] || return 0
  launch "$bare" --bare-window
  record bare-sdl mapped_ms "$MAPPED_MS"
  sleep 3
  record bare-sdl idle_menu_s "$(idle_cpu 10)"
  record bare-sdl rss_board_MiB "$(( $(rss_kib "$PID") / 1024 ))"
  stop
}

measure_peer() {
  local exe w h
  exe=$(command -v "$1" || ls "/usr/games/$1" 2>/dev/null || true)
  [ -n "$exe" ] || return 0
  launch "$exe"
  record "$1" mapped_ms "$MAPPED_MS"
  sleep 3
  record "$1" idle_menu_s "$(idle_cpu 10)"
  record "$1" rss_board_MiB "$(( $(rss_kib "$PID") / 1024 ))"
  read -r w h < <(geometry)
  record "$1" clicks_s "$(clicks_cpu $(( w / 10 )) $(( h / 4 )) $(( w * 9 / 10 )) $(( h * 9 / 10 )))"
  stop
}

: >"$work/results"
for run in $(seq "$runs"); do
  echo "run $run of $runs" >&2
  measure_zelvora
  measure_bare
  for p in $peers; do measure_peer "$p"; done
done

# Medians per program and figure.
printf '%-12s %10s %12s %13s %10s %14s\n' program mapped_ms idle_menu_s idle_board_s clicks_s \
  rss_board_MiB
for prog in $(awk '{print $1}' "$work/results" | awk '!seen[$0]++'); do
  line=$(printf '%-12s' "$prog")
  for fig in mapped_ms idle_menu_s idle_board_s clicks_s rss_board_MiB; do
    m=$(awk -v p="$prog" -v f="$fig" '$1 == p && $2 == f {print $3}' "$work/results" | sort -g |
      awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
        else print (v[NR / 2] + v[NR / 2 + 1]) / 2}')
    line+=$(printf ' %12s' "$m")
  done
  echo "$line"
done
