# Sourced by the system tests that play the client against the local
# servers. Outside the X session:
#   start_servers BIN TOP WORK   the servers with the sample accounts for at
#                                most 120 s: sets servers, log, login_port
#   stop_servers                 (for the exit trap)
#   write_settings GRAPHIC       the settings file $ORLUNE_SETTINGS names
# Inside it, with log and client set:
#   fail TEXT, wait_log LINE (15 s), click X Y
#   log_in_to_server             the sample account, the first group and
#                                its first server: the character list
start_servers() {
  log=$3/servers.log
  "$1/local_servers" --accounts "$2/tools/local_servers/accounts.txt" --log "$log" --time-limit 120 > "$3/ports" &
  servers=$!
  for _ in $(seq 100); do
    login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$3/ports")
    [ -n "$login_port" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the local servers did not start"
  exit 1
}

stop_servers() {
  [ -n "${servers:-}" ] && kill -TERM "$servers" 2> /dev/null && wait "$servers" 2> /dev/null
  return 0
}

write_settings() {
  printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:%08x\n"HomePage"=""\n' \
    "$1" > "$ORLUNE_SETTINGS"
}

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

# A move, then a click: the screens test a press where the pointer stood.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.7  # apart from the next click, so that none becomes a double click
}

# From the login panel to the character list of the first server.
log_in_to_server() {
  click 400 329  # the account field
  xdotool type --delay 50 tester
  xdotool key Tab  # to the password field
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
}
