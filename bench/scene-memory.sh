#!/usr/bin/env bash
# Resident memory of the headless runner over many continues and trips home.
#   bench/scene-memory.sh [RUNNER] [TRIPS]     (default: build/zelvora, 200)
# Prints "continue N MiB" and "home N MiB" every ten rounds: a continue of a lost level (the
# relive flag stays set after the first one, so each watched video continues again), and a trip
# home from the pause menu followed by a new game. Both lines stay flat when every finished game
# scene is released.
set -euo pipefail
runner=${1:-build/zelvora}
trips=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hex() { local out="" b; for b in "$@"; do out+=$(printf '%02x' "$b"); done; printf '%s' "$out"; }
repeat() { local n=$1 b=$2 out=""; for ((k = 0; k < n; ++k)); do out+=$b; done; printf '%s' "$out"; }
# A saved game at level 3 whose board has no move left: resumed, it is lost at once.
board=$(repeat 90 ff)$(hex 1 0 4 2 3)$(repeat 5 ff)
seed=(--store user_data_first_used=false --store user_data_game_over=false
      --store user_data_game_lev=2 --store user_data_game_score=100
      --store "user_data_game_data=$board" --store "user_data_ice=$(repeat 100 00)"
      --store "user_data_level_ice=$(repeat 100 00)"
      --store "user_data_level_ice_color=$(repeat 100 64)" --store user_data_diamond=5000)

measure() {
    local mode=$1 script=$2
    mkfifo "$work/$mode.out"
    "$runner" --headless --clock 1700000000 --video --data "$work/$mode" "${seed[@]}" \
        --script "$script" > "$work/$mode.out" 2> /dev/null &
    local pid=$!
    while read -r line; do
        case $line in
            round*) echo "$mode ${line#round } $(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' \
                "/proc/$pid/status") MiB" ;;
        esac
    done < "$work/$mode.out"
    wait "$pid"
}

{
    printf 'wait 1\npress btn_close\nframes 2\npress menu_resume_normal.png\nwait 3\n'
    printf 'press diamond_relive\nvideo\nwait 1\n'
    for ((k = 1; k <= trips; ++k)); do
        printf 'video\nwait 0.6\n'
        if ((k % 10 == 0)); then printf 'echo round %d\nwait 0.1\n' "$k"; fi
    done
} > "$work/continue.zvs"
{
    printf 'wait 1\npress btn_close\nframes 2\npress menu_newgame.png\nwait 1\n'
    for ((k = 1; k <= trips; ++k)); do
        printf 'press menu_pause_normal.png\nframes 30\npress menu_restart_normal.png\nwait 0.5\n'
        printf 'press menu_newgame.png\nwait 0.5\n'
        if ((k % 10 == 0)); then printf 'echo round %d\nwait 0.1\n' "$k"; fi
    done
} > "$work/home.zvs"
measure continue "$work/continue.zvs"
measure home "$work/home.zvs"
