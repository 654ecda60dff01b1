#!/usr/bin/env bash
# Game data kept on another disk: the start folder's Data is a symbolic link
# to a copy of the sample data elsewhere, and Data/map a link to a folder
# beside that copy. The client logs in with the sample account, picks a
# group, a server and a character, and reaches the world.
set -euo pipefail
bin=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/system/local_session.sh"
work=$(mktemp -d)
trap 'stop_servers; rm -rf "$work"' EXIT
mkdir -p "$work/disk" "$work/game"
"$bin/sample_data" "$work/disk/data"
mv "$work/disk/data/map" "$work/disk/maps"
ln -s "$work/disk/maps" "$work/disk/data/map"
ln -s "$work/disk/data" "$work/game/Data"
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
click 125 300  # the first character
click 710 539  # ok
wait_log "recv 117 vp_ready_ask"  # the map under the linked folder loaded: in the world
wait_world
running "$client" || fail "the client ended in the world"
kill -TERM "$client"
wait_exit "$client"
DRIVE

cd "$work/game"
cp "$bin/client" .
ALSOFT_DRIVERS=none under_x 800x600x24 \
  env SDL_VIDEODRIVER=x11 bash "$work/drive.sh" "$top/tests/system/local_session.sh" "$log" "$login_port" "$bin" || exit 1
echo PASS
