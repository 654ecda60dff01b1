#!/usr/bin/env bash
# The client's start on the sample data with sound: it loads the effect
# templates and every character and skill script, then reaches the login and
# connects to the local login server; no fatal error on the way.
set -euo pipefail
bin=$1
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
cd "$work/game"

fail() { echo "FAIL: $*"; [ -f client.log ] && cat client.log; exit 1; }

"$bin/local_servers" --accounts /dev/null --log "$work/servers.log" --time-limit 120 > "$work/ports" &
servers=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$work/ports")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the local servers did not start"

export LOGIN_PORT=$port SERVERS_LOG=$work/servers.log
ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" bash -c '
  "'"$bin"'/client" -start -ip:127.0.0.1 -port:$LOGIN_PORT > client.log 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    grep -q "connected" "$SERVERS_LOG" && break
    kill -0 $pid 2> /dev/null || break
    sleep 0.1
  done
  grep -q "connected" "$SERVERS_LOG" || { echo "no login connection"; exit 1; }
  kill -0 $pid || { echo "client ended"; exit 1; }
  kill -TERM $pid
  wait $pid
' || fail "start to the login"
if grep -q -e "SCRIPT ERROR" -e "CAN NOT FIND" -e "ERROR: AddressSanitizer" -e "runtime error" client.log; then
  fail "errors on the way"
fi
echo PASS
