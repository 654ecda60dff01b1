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
source "$top/tests/system/local_session.sh"
work=$(mktemp -d)
trap 'stop_servers; rm -rf "$work"' EXIT
mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
export ORLUNE_SETTINGS=$work/settings.reg
write_settings 1
start_servers "$bin" "$top" "$work"

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
source "$1"
log=$2 bin=$4
./client -start -ip:127.0.0.1 "-port:$3" > client.log 2>&1 &
client=$!
wait_log "login-1 connected"
wait_login_panel
log_in_to_server

click 90 539                  # new
click 125 300                 # the warrior's card
click 430 559                 # the name field
xdotool type --delay 50 hero
click 710 539                 # ok
wait_log 'create "hero": done'
wait_log "recv 30 VP_CHARACTERLIST_ASK"
wait_screen "the new character in the third card" 490 300 129 129 129

click 490 300                 # the new character, in the third card
click 90 574                  # delete
click 309 310                 # yes
wait_log 'delete "hero": done'
wait_screen "the third card empty again" 490 300 13 32 27

click 125 300                 # the first character
click 710 539                 # ok
wait_log "recv 36 VP_SELECTCHARACTER_ASK"
wait_log "recv 119 VP_PLAYERIN_ASK"
wait_log "recv 117 vp_ready_ask"  # in the world
wait_world                    # a frame drawn: the pick needs the world's camera
click 150 450                 # open ground left of the player, where no one stands
wait_log "recv 101 vp_move_ask 20"
xdotool keydown alt
sleep 0.5
"$bin/x_screenshot" "$5" || fail "no screenshot of the world"
xdotool keyup alt
[ -s "$5" ] || fail "an empty screenshot of the world"
kill -TERM "$client"
wait_exit "$client"
DRIVE

cd "$work/game"
cp "$bin/client" .
ALSOFT_DRIVERS=none under_x 800x600x24 \
  env SDL_VIDEODRIVER=x11 bash "$work/drive.sh" "$top/tests/system/local_session.sh" "$log" "$login_port" "$bin" \
    "$bin/../login_flow_world.png" || exit 1
echo PASS
