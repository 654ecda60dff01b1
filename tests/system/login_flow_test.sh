#!/usr/bin/env bash
# A new player's road through the login screens, by synthesized input under
# a virtual X server against the local servers: log in with the sample
# account, pick a group and a server, create a character, delete it, select
# another and connect to the game server the login server names. In the
# world a click on the ground reaches the game server as a move request (101),
# and the world is saved with Alt held (every ground item labelled, every
# name shown) as login_flow_world.png beside the bin folder.
set -euo pipefail
bin=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
servers=""
cleanup() {
  [ -n "$servers" ] && kill -TERM "$servers" 2> /dev/null && wait "$servers" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
export ORLUNE_SETTINGS=$work/settings.reg
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n"HomePage"=""\n' \
  > "$ORLUNE_SETTINGS"

log=$work/servers.log
"$bin/local_servers" --accounts "$top/tools/local_servers/accounts.txt" --log "$log" --time-limit 120 \
  > "$work/ports" &
servers=$!
for _ in $(seq 100); do
  login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$work/ports")
  [ -n "$login_port" ] && break
  sleep 0.1
done
[ -n "${login_port:-}" ] || { echo "FAIL: the local servers did not start"; exit 1; }

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
log=$1
fail() {
  echo "FAIL: $*"
  echo "--- servers log"; cat "$log"
  echo "--- client log"; cat client.log
  exit 1
}
# Waits up to 15 s for a line of the servers' log.
wait_log() {
  for _ in $(seq 150); do
    grep -q -- "$1" "$log" && return 0
    kill -0 "$client" 2> /dev/null || fail "the client ended while waiting for \"$1\""
    sleep 0.1
  done
  fail "no \"$1\" in the servers' log"
}
# A move, then a click: the screens test a press where the pointer stood.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.7  # apart from the next click, so that none becomes a double click
}

./client -start -ip:127.0.0.1 "-port:$2" > client.log 2>&1 &
client=$!
wait_log "login-1 connected"
sleep 1  # the first frames of the login panel

click 400 329                 # the account field
xdotool type --delay 50 tester
xdotool key Tab               # to the password field
xdotool type --delay 50 test1234
xdotool key Return
wait_log "send 19 VP_DBSERVERLIST_REP"
sleep 0.5

click 401 254                 # the first server group
wait_log "send 23 VP_MAPSERVERLIST_REP"
sleep 0.5
click 553 199                 # its first server
wait_log "send 31 VP_CHARACTERLIST_REP"
sleep 0.5

click 90 539                  # new
click 125 300                 # the warrior's card
click 430 559                 # the name field
xdotool type --delay 50 hero
click 710 539                 # ok
wait_log 'create "hero": done'
wait_log "recv 30 VP_CHARACTERLIST_ASK"
sleep 1

click 490 300                 # the new character, in the third card
click 90 574                  # delete
click 309 310                 # yes
wait_log 'delete "hero": done'
sleep 1

click 125 300                 # the first character
click 710 539                 # ok
wait_log "recv 36 VP_SELECTCHARACTER_ASK"
wait_log "recv 119 VP_PLAYERIN_ASK"
wait_log "recv 117 vp_ready_ask"  # in the world
sleep 1                       # a few frames: the pick needs the world's camera
click 150 450                 # open ground left of the player, where no one stands
wait_log "recv 101 vp_move_ask 20"
xdotool keydown alt
sleep 0.5
"$3/x_screenshot" "$4" || fail "no screenshot of the world"
xdotool keyup alt
[ -s "$4" ] || fail "an empty screenshot of the world"
kill -TERM "$client"
wait "$client" || true
DRIVE

cd "$work/game"
cp "$bin/client" .
ALSOFT_DRIVERS=none xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" \
  env SDL_VIDEODRIVER=x11 bash "$work/drive.sh" "$log" "$login_port" "$bin" "$bin/../login_flow_world.png" || exit 1
echo PASS
