#!/usr/bin/env bash
# Game data kept on another disk: the start folder's Data is a symbolic link
# to a copy of the sample data elsewhere, and Data/map a link to a folder
# beside that copy. The client logs in with the sample account, picks a
# group, a server and a character, and reaches the world.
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
mkdir -p "$work/disk" "$work/game"
"$bin/sample_data" "$work/disk/data"
mv "$work/disk/data/map" "$work/disk/maps"
ln -s "$work/disk/maps" "$work/disk/data/map"
ln -s "$work/disk/data" "$work/game/Data"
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
wait_log() {
  for _ in $(seq 150); do
    grep -q -- "$1" "$log" && return 0
    kill -0 "$client" 2> /dev/null || fail "the client ended while waiting for \"$1\""
    sleep 0.1
  done
  fail "no \"$1\" in the servers' log"
}
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.7  # apart from the next click, so that none becomes a double click
}

./client -start -ip:127.0.0.1 "-port:$2" > client.log 2>&1 &
client=$!
wait_log "login-1 connected"
sleep 1
click 400 329  # the account field
xdotool type --delay 50 tester
xdotool key Tab
xdotool type --delay 50 test1234
xdotool key Return
wait_log "send 19 VP_DBSERVERLIST_REP"
sleep 0.5
click 401 254  # the first server group
wait_log "send 23 VP_MAPSERVERLIST_REP"
sleep 0.5
click 553 199  # its first server
wait_log "send 31 VP_CHARACTERLIST_REP"
sleep 0.5
click 125 300  # the first character
click 710 539  # ok
wait_log "recv 117 vp_ready_ask"  # the map under the linked folder loaded: in the world
sleep 1
kill -0 "$client" 2> /dev/null || fail "the client ended in the world"
kill -TERM "$client"
wait "$client" || true
DRIVE

cd "$work/game"
cp "$bin/client" .
ALSOFT_DRIVERS=none xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" \
  env SDL_VIDEODRIVER=x11 bash "$work/drive.sh" "$log" "$login_port" || exit 1
echo PASS
