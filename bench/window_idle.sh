#!/usr/bin/env bash
# The game in a window beside a bare SDL window and peer games, measured from outside in one
# run on one virtual display. CPU is utime + stime of the process and its waited children, from
# /proc. For the game:
#
#   idle_menu_s        10 idle seconds on the first screen (the menu)
#   idle_levelstart_s  10 s on the second level's start panel over its board
#   idle_board_s       10 s on the second level's board while the hint pulses
#   idle_pause_s       10 s on the pause menu
#   clicks_s           50 clicks 0.1 s apart over the second level's board, and 2 s after
#   idle_relive_s      10 s on the relive offer of a lost level
#   idle_gameover_s    10 s on the game-over screen
#   rss_menu_MiB, hwm_menu_MiB   resident and peak resident memory on the first screen
#   hwm_levelstart_MiB           the peak once the game scene has come
#   rss_board_MiB, hwm_MiB       resident on the board, peak over the whole first launch
#   mapped_ms          exec to the window being mapped
#
# The second level is played, not the guided first one (where the guide swallows most taps):
# the keyboard first-level script plays the first level headless into a data folder, a second
# headless run claims the day's sign-in gift (so no panel stands over the menu in the window),
# and a headless rehearsal on a copy of it locates every button the window run clicks. The
# relive offer comes from a saved board with no move left. The peers (swell-foop, klickety)
# are installed with apt-get where missing and this runs as root, and measured idle on their
# board, then for the same clicks. Medians of RUNS interleaved runs.
#
#   bench/window_idle.sh [BUILD_DIR]   (RUNS=5, PEERS="swell-foop klickety" by default;
#                                      PEERS="" for none)
#
# ZELVORA_ARGS adds options to the game's command line (--renderer gpu, --size 1440x3200 for a
# larger screen, or --resources DIR for a build without its own resources, such as an older
# revision's to compare with). XVFB_SCREEN is the virtual display's size (1600x1600): the
# window shrinks to fit it, so a screen of 1440x3200 is shown whole on 1600x3500. CLICKS_ONLY=1 measures the clicks alone (and mapped_ms), with
# one second in place of each idle figure's ten, and no lost level: a run takes a third of the
# time. PERF_DATA=FILE records the game under `perf record -g` during the clicks (FILE.N for
# the Nth run). Needs Xvfb and xdotool. Not part of the suite: a run takes about three minutes.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-5}
peers=${PEERS-swell-foop klickety}
here=$(cd "$(dirname "$0")/.." && pwd)
zelvora=$build/zelvora
bare=$build/bench/bench_window_startup
for tool in Xvfb xdotool bc; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
[ -x "$zelvora" ] || { echo "no $zelvora (build first)" >&2; exit 2; }

peer_exe() { command -v "$1" 2>/dev/null || ls "/usr/games/$1" 2>/dev/null || true; }
missing=()
for p in $peers; do [ -n "$(peer_exe "$p")" ] || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "installing ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    >/dev/null 2>&1 || echo "could not install ${missing[*]}; they are left out" >&2
fi

work=$(mktemp -d)
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1600x1600}x24" -nolisten tcp -noreset 2>/dev/null &
xvfb=$!
bus=""
trap 'kill $xvfb $bus 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/displayfd")"
export SDL_AUDIODRIVER=dummy
# A session bus of its own: the KDE peer quits without one.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
if command -v dbus-daemon >/dev/null; then
  { read -r DBUS_SESSION_BUS_ADDRESS; read -r bus; } < <(dbus-daemon --session --fork \
    --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS
fi
export TZ=${TZ:-UTC}

# --- The data folders, and where the buttons are ------------------------------------------

headless() {  # DATA CLOCK SCRIPT [OPTIONS...]: a headless run; its standard output
  local data=$1 clock=$2 script=$3
  shift 3
  "$zelvora" --headless --data "$data" --clock "$clock" --script "$script" "$@" 2>"$work/err" || {
    echo "headless preparation failed ($script):" >&2
    tail -5 "$work/err" >&2
    exit 1
  }
}

# A saved game of the second level with ten lone stars left and 100 points: once resumed it
# ends, and the level is lost.
lost=(--store user_data_game_over=false --store user_data_game_lev=1
  --store user_data_game_score=100
  --store user_data_game_data="$(printf 'ff%.0s' $(seq 90))00010001000100010001"
  --store user_data_ice="$(printf '00%.0s' $(seq 100))")

today=$(date +%s)
level2=$work/level2
headless "$level2" 1700000000 "$here/tests/scripts/keyboard/first-level.zvs" >/dev/null
cat >"$work/claim.zvs" <<'EOF'
wait 0.5
expect ui ["signin"]
press btn_getgift
frames 2
press btn_getgift
wait 0.5
expect ui []
EOF
headless "$level2" "$today" "$work/claim.zvs" >/dev/null

cat >"$work/rehearse-play.zvs" <<'EOF'
wait 3
expect ui []
locate press menu_resume_normal.png
press menu_resume_normal.png
wait 3
expect ui ["levelstart"]
expect level 1
locate press btn_star
press btn_star
wait 7
expect ui []
locate cell 0 0
locate cell 9 9
locate press menu_pause_normal.png
press menu_pause_normal.png
wait 2
expect ui ["pause"]
locate press menu_resume.png
EOF
cat >"$work/rehearse-lost.zvs" <<'EOF'
wait 3
locate press menu_resume_normal.png
press menu_resume_normal.png
wait 5
expect ui ["relive"]
locate press close
press close
wait 2
expect ui ["gameover"]
EOF
rm -rf "$work/copy" && cp -r "$level2" "$work/copy"
mapfile -t play_points < <(headless "$work/copy" "$today" "$work/rehearse-play.zvs")
rm -rf "$work/copy" && cp -r "$level2" "$work/copy"
mapfile -t lost_points < <(headless "$work/copy" "$today" "$work/rehearse-lost.zvs" "${lost[@]}")
[ ${#play_points[@]} -eq 6 ] && [ ${#lost_points[@]} -eq 2 ] ||
  { echo "the rehearsal located ${play_points[*]} ${lost_points[*]}" >&2; exit 1; }

# A located design point ({"x":..,"y":..}, origin lower left, 768 units across) as "X Y" in
# the pixels of a window W wide and H high.
to_window() {
  local x y
  x=$(sed 's/.*"x":\([-0-9.e]*\).*/\1/' <<<"$1")
  y=$(sed 's/.*"y":\([-0-9.e]*\).*/\1/' <<<"$1")
  echo "scale=0; ($x * $2 / 768) / 1; ($3 - $y * $2 / 768) / 1" | bc | paste -sd' '
}

# --- Measuring ----------------------------------------------------------------------------

ticks() {  # utime + stime + cutime + cstime of a process, in clock ticks
  awk '{print $14 + $15 + $16 + $17}' "/proc/$1/stat"
}
mem_mib() { awk -v k="$2:" '$1 == k {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
now_ns() { date +%s%N; }
hz=$(getconf CLK_TCK)

# Starts a program, waits for its window; sets PID, WIN, MAPPED_MS, W and H.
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
  read -r W H < <(xdotool getwindowgeometry "$WIN" |
    awk '/Geometry:/ {split($2, g, "x"); print g[1], g[2]}')
}

stop() {
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
}

# CPU seconds the process spends over `seconds` of doing nothing.
idle_cpu() {
  local a b
  if [ -n "${CLICKS_ONLY:-}" ]; then
    sleep 1
    echo -
    return
  fi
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
  local a b i x y perf=""
  if [ -n "${PERF_DATA:-}" ] && [ -n "${PROFILED:-}" ]; then
    perf record -q -g -p "$PID" -o "$PERF_DATA.$run" >/dev/null 2>&1 &
    perf=$!
    sleep 0.5
  fi
  a=$(ticks "$PID")
  for i in $(seq 0 49); do
    x=$(( $1 + ($3 - $1) * ((i * 7) % 10) / 9 ))
    y=$(( $2 + ($4 - $2) * ((i * 3) % 10) / 9 ))
    click "$x" "$y"
    sleep 0.1
  done
  sleep 2
  b=$(ticks "$PID")
  if [ -n "$perf" ]; then
    kill -INT "$perf"
    wait "$perf" || true
  fi
  echo "scale=2; ($b - $a) / $hz" | bc
}

record() {  # program figure value (none for "-")
  [ "$3" = - ] || echo "$1 $2 $3" >>"$work/results"
}

measure_zelvora() {
  local data=$work/zelvora-data
  rm -rf "$data" && cp -r "$level2" "$data"
  # shellcheck disable=SC2086
  launch "$zelvora" --data "$data" ${ZELVORA_ARGS:-}
  record zelvora mapped_ms "$MAPPED_MS"
  local resume star c00 c99 pause back
  resume=$(to_window "${play_points[0]}" "$W" "$H")
  star=$(to_window "${play_points[1]}" "$W" "$H")
  c00=$(to_window "${play_points[2]}" "$W" "$H")
  c99=$(to_window "${play_points[3]}" "$W" "$H")
  pause=$(to_window "${play_points[4]}" "$W" "$H")
  back=$(to_window "${play_points[5]}" "$W" "$H")
  sleep 3
  record zelvora idle_menu_s "$(idle_cpu 10)"
  record zelvora rss_menu_MiB "$(mem_mib "$PID" VmRSS)"
  record zelvora hwm_menu_MiB "$(mem_mib "$PID" VmHWM)"
  # shellcheck disable=SC2086
  click $resume
  sleep 3
  record zelvora idle_levelstart_s "$(idle_cpu 10)"
  record zelvora hwm_levelstart_MiB "$(mem_mib "$PID" VmHWM)"
  # shellcheck disable=SC2086
  click $star
  # The first hint comes after six idle seconds, and from then on the hints follow each other.
  sleep 7
  record zelvora idle_board_s "$(idle_cpu 10)"
  record zelvora rss_board_MiB "$(mem_mib "$PID" VmRSS)"
  # shellcheck disable=SC2086
  click $pause
  sleep 2
  record zelvora idle_pause_s "$(idle_cpu 10)"
  # shellcheck disable=SC2086
  click $back
  sleep 1
  # shellcheck disable=SC2086
  record zelvora clicks_s "$(PROFILED=1 clicks_cpu $c00 $c99)"
  record zelvora hwm_MiB "$(mem_mib "$PID" VmHWM)"
  stop
  [ -z "${CLICKS_ONLY:-}" ] || return 0

  rm -rf "$data" && cp -r "$level2" "$data"
  # shellcheck disable=SC2086
  launch "$zelvora" --data "$data" "${lost[@]}" ${ZELVORA_ARGS:-}
  local close
  resume=$(to_window "${lost_points[0]}" "$W" "$H")
  close=$(to_window "${lost_points[1]}" "$W" "$H")
  sleep 3
  # shellcheck disable=SC2086
  click $resume
  sleep 5
  record zelvora idle_relive_s "$(idle_cpu 10)"
  # shellcheck disable=SC2086
  click $close
  sleep 3
  record zelvora idle_gameover_s "$(idle_cpu 10)"
  stop
}

measure_bare() {
  [ -x "$bare" ] && [ -z "${CLICKS_ONLY:-}" ] || return 0
  launch "$bare" --bare-window
  record bare-sdl mapped_ms "$MAPPED_MS"
  sleep 3
  record bare-sdl idle_menu_s "$(idle_cpu 10)"
  record bare-sdl rss_menu_MiB "$(mem_mib "$PID" VmRSS)"
  record bare-sdl hwm_MiB "$(mem_mib "$PID" VmHWM)"
  stop
}

measure_peer() {
  local exe
  exe=$(peer_exe "$1")
  [ -n "$exe" ] || return 0
  launch "$exe" || { stop; return 0; }
  record "$1" mapped_ms "$MAPPED_MS"
  sleep 3
  record "$1" idle_board_s "$(idle_cpu 10)"
  record "$1" rss_menu_MiB "$(mem_mib "$PID" VmRSS)"
  record "$1" clicks_s "$(clicks_cpu $(( W / 10 )) $(( H / 4 )) $(( W * 9 / 10 )) $(( H * 9 / 10 )))"
  record "$1" hwm_MiB "$(mem_mib "$PID" VmHWM)"
  stop
}

: >"$work/results"
for run in $(seq "$runs"); do
  echo "run $run of $runs" >&2
  measure_zelvora
  measure_bare
  for p in $peers; do measure_peer "$p"; done
done

# Medians per program and figure, one row per figure.
progs=$(awk '{print $1}' "$work/results" | awk '!seen[$0]++')
figs="mapped_ms idle_menu_s idle_levelstart_s idle_board_s idle_pause_s idle_relive_s
  idle_gameover_s clicks_s rss_menu_MiB hwm_menu_MiB hwm_levelstart_MiB rss_board_MiB hwm_MiB"
line=$(printf '%-18s' figure)
for prog in $progs; do line+=$(printf ' %11s' "$prog"); done
echo "$line"
for fig in $figs; do
  line=$(printf '%-18s' "$fig")
  for prog in $progs; do
    m=$(awk -v p="$prog" -v f="$fig" '$1 == p && $2 == f {print $3}' "$work/results" | sort -g |
      awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
        else print (v[NR / 2] + v[NR / 2 + 1]) / 2}')
    line+=$(printf ' %11s' "$m")
  done
  echo "$line"
done
if [ -n "${KEEP_RESULTS:-}" ]; then cp "$work/results" "$KEEP_RESULTS"; fi
