# Sourced by the system tests that play the client against the local
# servers; it sources waits.sh beside it. Outside the X session:
#   start_servers BIN TOP WORK [LOGIN_PORT]
#                                the servers with the sample accounts for at
#                                most 280 s (the login server on LOGIN_PORT,
#                                else a free one): sets servers, log,
#                                login_port
#   stop_servers                 (for the exit trap)
#   write_settings GRAPHIC       the settings file $ORLUNE_SETTINGS names
# Inside it, with bin, log and client set:
#   fail TEXT (with the servers' log and the program's, $client_log:
#   client.log by default), wait_log LINE (the servers' log), click X Y
#   wait_login_panel             the login panel (fading in), taking input
#   log_in_to_server             the sample account, the first group and
#                                its first server: the character list
#   wait_world                   the world drawn with its windows
source "$(dirname "${BASH_SOURCE[0]}")/waits.sh"

start_servers() {
  log=$3/servers.log
  "$1/local_servers" ${4:+--login-port "$4"} --accounts "$2/tools/local_servers/accounts.txt" --log "$log" \
    --time-limit 280 > "$3/ports" &
  servers=$!
  wait_until "the local servers' ports" 30 grep -q '^login_port=' "$3/ports"
  login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$3/ports")
}

stop_servers() {
  [ -n "${servers:-}" ] && kill -TERM "$servers" 2> /dev/null && wait "$servers" 2> /dev/null
  return 0
}

write_settings() {
  printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:%08x\n"HomePage"=""\n' \
    "$1" > "$ORLUNE_SETTINGS"
}

# Where the client runs with ORLUNE_FRAME_LOG=$PWD/frames.log: a slow
# client from a stuck one.
frames_presented() {
  [ -s frames.log ] || return 0
  echo "--- $(wc -l < frames.log) frames presented, the last at $(tail -n 1 frames.log | cut -d' ' -f3) s" \
    "of the monotonic clock (now $(cut -d' ' -f1 /proc/uptime) s)"
}

fail() {
  echo "FAIL: $*"
  echo "--- servers log"; cat "$log"
  echo "--- ${client_log:-client.log}"; cat "${client_log:-client.log}"
  frames_presented
  exit 1
}

wait_log() { wait_line "$log" "$1"; }

# A move, then a click: the screens test a press where the pointer stood.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.7  # apart from the next click, so that none becomes a double click
}

# The screens of the sample data, each by a pixel of its own: the login
# panel's fill, the second group's row, the first server's row, the first
# character's card (selected) and the status window of the world.
wait_login_panel() { wait_fade_in "the login panel" 290 400 40 28 64; }
wait_server_groups() { wait_screen "the server groups" 345 284 36 52 96; }
wait_servers() { wait_screen "the servers" 495 199 36 52 96; }
wait_character_list() { wait_screen "the character list" 125 300 230 90 70; }
wait_world() { wait_screen "the world's windows" 5 40 34 38 58; }

# From the login panel to the character list of the first server.
log_in_to_server() {
  click 400 329  # the account field
  xdotool type --delay 50 tester
  xdotool key Tab  # to the password field
  xdotool type --delay 50 test1234
  xdotool key Return
  wait_server_groups
  click 401 254  # the first server group
  wait_servers
  click 553 199  # its first server
  wait_character_list
}
