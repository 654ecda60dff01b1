#!/usr/bin/env bash
# An input method that takes the connection and never answers (IBUS_ADDRESS
# names a socket that accepts and says nothing) holds nothing up: after the
# click into the account field the frames keep coming (the frame log
# grows), the account and the password typed in Latin log in, and TERM
# ends the client with status 0.
set -euo pipefail
bin=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/system/local_session.sh"
work=$(mktemp -d)
trap 'stop_servers; [ -n "${silent:-}" ] && kill "$silent" 2> /dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
export ORLUNE_SETTINGS=$work/settings.reg
write_settings 1
start_servers "$bin" "$top" "$work"
# The silent method: every connection taken and kept, nothing read or written.
python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(64)
kept = []
while True:
    kept.append(s.accept()[0])
' "$work/silent" &
silent=$!
wait_until "the silent socket" 10 test -S "$work/silent"

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
source "$1"
log=$2 bin=$4
frames() { line_count frames.log; }
ORLUNE_FRAME_LOG=$PWD/frames.log ./client -start -ip:127.0.0.1 "-port:$3" > client.log 2>&1 &
client=$!
wait_log "login-1 connected"
wait_login_panel
click 400 329  # the account field: the client asks the method for a context
mark=$(frames)
wait_until "frames after the click into the field" 30 sh -c "[ \$(wc -l < frames.log) -ge $((mark + 30)) ]"
xdotool type --delay 50 tester
xdotool key Tab
xdotool type --delay 50 test1234
xdotool key Return
wait_log "password matched"
mark=$(frames)
wait_until "frames after the log-in" 30 sh -c "[ \$(wc -l < frames.log) -ge $((mark + 30)) ]"
kill -TERM "$client"
wait_clean_exit "$client" client.log 30
DRIVE

cd "$work/game"
cp "$bin/client" .
ALSOFT_DRIVERS=none IBUS_ADDRESS="unix:path=$work/silent" under_x 800x600x24 \
  env SDL_VIDEODRIVER=x11 XMODIFIERS=@im=ibus bash "$work/drive.sh" "$top/tests/system/local_session.sh" "$log" "$login_port" \
  "$bin"
echo PASS
