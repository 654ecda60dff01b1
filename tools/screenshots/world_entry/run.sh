#!/usr/bin/env bash
# Plays the road into the world under Xvfb against the local servers, as a
# player would with the sample account, then has the game server move the
# player (187) and saves the screen of the map-change wait; the world's
# screen is taken with Alt held; between the two the bots and monsters
# fight and cast, and a third picture shows it:
#   tools/screenshots/world_entry/run.sh [OUT.png] [world OUT.png] [fight OUT.png]
# It needs the login screens (the account field, the lists and the cards
# where the login front end draws them) and the game core.
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
out=$(realpath -m "${1:-wait_screen.png}")
world_out=$(realpath -m "${2:-world_screen.png}")
fight_out=$(realpath -m "${3:-fight_screen.png}")
build="$top/build/shot"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target client local_servers sample_data x_screenshot > /dev/null
bin="$build/bin"
work=$(mktemp -d)
servers=""
cleanup() {
  [ -n "$servers" ] && kill "$servers" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
export ORLUNE_SETTINGS="$work/settings.reg"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n"HomePage"=""\n' \
  > "$ORLUNE_SETTINGS"
log="$work/servers.log"
"$bin/local_servers" --accounts "$top/tools/local_servers/accounts.txt" --log "$log" > "$work/ports" &
servers=$!
for _ in $(seq 100); do grep -q '^login_port=' "$work/ports" 2> /dev/null && break; sleep 0.1; done
login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$work/ports")
[ -n "$login_port" ] || { echo "the local servers did not start" >&2; exit 1; }

xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" bash -s "$bin" "$work" "$login_port" "$log" "$servers" \
  "$out" "$world_out" "$fight_out" "$top" <<'SESSION'
set -euo pipefail
bin=$1 work=$2 login_port=$3 log=$4 servers=$5 out=$6 world_out=$7 fight_out=$8 top=$9
wait_for() {  # a line of the servers' log, within 30 s
  for _ in $(seq 300); do grep -q "$1" "$log" && return 0; sleep 0.1; done
  echo "no \"$1\" in the servers' log:" >&2; cat "$log" >&2; exit 1
}
. "$top/tools/local_servers/log_in.sh"
cd "$work/game"
SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$bin/client" -start -ip:127.0.0.1 "-port:$login_port" > "$work/client.log" 2>&1 &
client=$!
log_in_as_tester "$log"
sleep 2
xdotool keydown alt  # every ground item labelled, every name shown
sleep 0.5
"$bin/x_screenshot" "$world_out"
xdotool keyup alt
wait_for "send 148 "  # the mage's first bolt
sleep 0.6  # its hit shows
"$bin/x_screenshot" "$fight_out"
kill -USR1 "$servers"  # the game server moves the player
wait_for "recv 39 "
sleep 0.5  # inside the login server's 2,000 ms pause before the next game server
"$bin/x_screenshot" "$out"
wait_for "re-entry 1: accepted"
kill -TERM "$client"
wait "$client" || true
SESSION
echo "$out"
