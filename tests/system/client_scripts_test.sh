#!/usr/bin/env bash
# The client's start on the sample data with sound: it loads the effect
# templates and every character and skill script, then reaches the login and
# connects to the local login server; no fatal error on the way.
set -euo pipefail
bin=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/system/local_session.sh"
work=$(mktemp -d)
trap 'stop_servers; rm -rf "$work"' EXIT
mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
# A copy: an updater started from the build's folder ends the clients there.
cp "$bin/client" "$work/game/client"
export ORLUNE_SETTINGS=$work/settings.reg
start_servers "$bin" "$top" "$work"

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
source "$1"
log=$2 bin=$4
./client -start -ip:127.0.0.1 "-port:$3" > client.log 2>&1 &
client=$!
wait_log "login-1 connected"
wait_login_panel
kill -TERM "$client"
wait_clean_exit "$client" client.log
DRIVE

cd "$work/game"
ALSOFT_DRIVERS=null under_x 800x600x24 \
  bash "$work/drive.sh" "$top/tests/system/local_session.sh" "$log" "$login_port" "$bin" || exit 1
if grep -q -e "SCRIPT ERROR" -e "CAN NOT FIND" -e "ERROR: AddressSanitizer" -e "runtime error" client.log; then
  fail "errors on the way"
fi
echo PASS
