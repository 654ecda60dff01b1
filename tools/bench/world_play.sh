#!/usr/bin/env bash
# One scripted play of the client in the sample world, for the replay
# benchmark (replay_bench): the local servers, the client on the display
# of $DISPLAY with its frame log, the sample account logged in as a player
# would, then in the world a walk and a fight, each step at a fixed number
# of frames after the world's first frame, until FRAMES world frames are
# presented; then the client and the servers are ended.
#   tools/bench/world_play.sh BIN WORK FRAMES [COMMAND...]
# BIN holds client, local_servers and sample_data; WORK gets the data, the
# servers' log, the client's output and frames.log ("<frame> <state>
# <seconds>" a presented frame). With a COMMAND the client runs under it
# (for example `apitrace trace --output=FILE`, which records its GL calls);
# its paths must be absolute, as the client runs in WORK/game.
set -euo pipefail
bin=$(realpath "$1") work=$(realpath -m "$2") frames=$3
shift 3
top=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work/game"
[ -d "$work/game/Data" ] || "$bin/sample_data" "$work/game/Data" > /dev/null
export ORLUNE_SETTINGS="$work/settings.reg"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n"HomePage"=""\n' \
  > "$ORLUNE_SETTINGS"
log="$work/servers.log" frame_log="$work/frames.log"
rm -f "$log" "$frame_log" "$work/ports"
servers="" client=""
cleanup() {
  [ -n "$client" ] && kill "$client" 2> /dev/null && wait "$client" 2> /dev/null || true
  [ -n "$servers" ] && kill "$servers" 2> /dev/null || true
}
trap cleanup EXIT
"$bin/local_servers" --accounts "$top/tools/local_servers/accounts.txt" --log "$log" > "$work/ports" &
servers=$!
for _ in $(seq 100); do grep -q '^login_port=' "$work/ports" 2> /dev/null && break; sleep 0.1; done
login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$work/ports")
[ -n "$login_port" ] || { echo "the local servers did not start" >&2; exit 1; }

. "$top/tools/local_servers/log_in.sh"
fail() { echo "$1" >&2; exit 1; }
last_frame() { tail -n1 "$frame_log" 2> /dev/null | cut -d' ' -f1; }
world_start=""
wait_world() {  # the first frame presented in the world, within 60 s
  for _ in $(seq 600); do
    world_start=$(awk '$2 == 3 { print $1; exit }' "$frame_log" 2> /dev/null)
    [ -n "$world_start" ] && return 0
    sleep 0.1
  done
  fail "the client presented no frame in the world"
}
at_frame() {  # waits until the world's frame $1 is presented, within 120 s
  for _ in $(seq 24000); do
    [ "$(last_frame)" -ge $((world_start + $1)) ] && return 0
    kill -0 "$client" 2> /dev/null || fail "the client ended"
    sleep 0.005
  done
  fail "the client did not reach the world's frame $1"
}
click() { xdotool mousemove "$1" "$2" click 1; }

cd "$work/game"
command=("$@" "$bin/client" -start -ip:127.0.0.1 "-port:$login_port")
ORLUNE_FRAME_LOG="$frame_log" SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null ORLUNE_LOG=off "${command[@]}" \
  > "$work/client.log" 2>&1 &
client=$!
log_in_as_tester "$log"
wait_world
# In the world: a walk out and back, then at a wolf where the wolves stand.
at_frame 60
click 560 360
at_frame 200
click 260 330
at_frame 340
click 400 250
at_frame 480
click 470 380
at_frame 620
click 430 330
at_frame "$frames"
