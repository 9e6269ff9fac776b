#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display number itself and says
# which (-displayfd), so window tests started side by side never race for the same number, as
# they can when each guesses a free one from the lock files.
#   on-own-display.sh SCREEN COMMAND [ARG...]      (SCREEN as WxHxDEPTH)
set -euo pipefail
screen=$1
shift
fifo=$(mktemp -u)
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
number=""
read -r -t 20 number <&3 || true
exec 3<&-
[ -n "$number" ] || { echo "the virtual display did not start" >&2; exit 1; }
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
