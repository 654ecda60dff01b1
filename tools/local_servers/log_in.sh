# Sourced by the scripts that play the client against the local servers
# under X with xdotool. log_in_as_tester LOG plays the road from the logo
# into the world as a player would with the sample account (the account
# field, the password, the first server group, its first server, the first
# character card, ok) and returns once the game server has sent the world
# (117), waiting at each step for its line in the servers' log LOG (30 s
# at most each; a step that does not come fails, the log printed).
log_in_as_tester() {
  local log=$1
  await() {
    for _ in $(seq 300); do grep -q "$1" "$log" && return 0; sleep 0.1; done
    echo "no \"$1\" in the servers' log:" >&2
    cat "$log" >&2
    return 1
  }
  # A move, then a click: the screens test a press where the pointer stood;
  # apart from the next click, so that none becomes a double click.
  press() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.7
  }
  await "login-1 connected"
  sleep 4  # the logo and the login panel's fade
  press 400 329  # the account field
  xdotool type --delay 50 tester
  xdotool key Tab
  xdotool type --delay 50 test1234
  xdotool key Return
  await "password matched"
  sleep 1
  press 401 254  # the first server group
  await "recv 20 "
  sleep 1
  press 553 199  # its first server
  await "send 31 "
  sleep 1
  press 125 300  # the first character card
  press 710 539  # ok
  await "recv 117 "
}
