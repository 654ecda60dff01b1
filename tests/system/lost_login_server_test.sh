#!/usr/bin/env bash
# The login server lost at the character screen (the local servers ended):
# the client closes the connection on its side at once, so the first OK
# fails at once, with the login screens' message, and the login panel is
# back; the next login (the fields keep what was typed) reconnects, here
# to the servers started again on the same port, and reaches the server
# groups.
set -euo pipefail
bin=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/system/local_session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
export ORLUNE_SETTINGS=$work/settings.reg
write_settings 1

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
source "$1"
top=$2 bin=$3 work=$4
trap stop_servers EXIT
start_servers "$bin" "$top" "$work"
./client -start -ip:127.0.0.1 "-port:$login_port" > client.log 2>&1 &
client=$!
wait_login_panel
log_in_to_server
stop_servers
wait_line client.log "the login server closed the connection"
click 710 539  # ok, on the first character
wait_login_panel
start_servers "$bin" "$top" "$work" "$login_port"
click 400 377  # the password field: both fields keep what was typed
xdotool key Return
wait_server_groups
kill -TERM "$client"
wait_clean_exit "$client" client.log
DRIVE

cd "$work/game"
cp "$bin/client" .
ALSOFT_DRIVERS=none under_x 800x600x24 \
  env SDL_VIDEODRIVER=x11 bash "$work/drive.sh" "$top/tests/system/local_session.sh" "$top" "$bin" "$work" || exit 1
echo PASS
