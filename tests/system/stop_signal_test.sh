#!/usr/bin/env bash
# TERM (a desktop's logout, a service manager), INT (a terminal's Ctrl-C)
# and HUP (the terminal gone) end the client as its window's close does, at
# every moment of its run: right after its start (before the window), in
# the logo (its fade or its hold, where the loading steps run), on the login
# panel, in the world and in the exit countdown (each signal at the first
# two, one each at the others). Each run ends with 0,
# without a core or a sanitizer's report, with the settings file as the
# login panel's exit button leaves it and, where a server connection is
# open, the servers told of the logout. A client started with HUP ignored
# (nohup) keeps drawing through a HUP and still ends on TERM; one whose
# loop is stuck in a call into the X server (stopped) still ends on TERM,
# with 0 and the settings, by its watcher. The updater closes on them
# right after its start and with its window shown (TERM at both), and ends
# with 0; the programs it started (its web processes) hold none of them.
# The X server going away in the world (TERM: a session's end, KILL: a
# crash), five times under servers of their own, ends the client with 1,
# the settings written and both servers told of the logout.
# ORLUNE_TEST_CLIENT and ORLUNE_TEST_UPDATER name another client and
# updater to run (a release build's: the programs players run). A
# second argument runs one part alone: start (the start and the logo),
# session (the login panel, the world and the countdown), nohup_stuck,
# updater or display.
set -euo pipefail
bin=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
part=${2:-all}
source "$top/tests/system/local_session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
cp "${ORLUNE_TEST_CLIENT:-$bin/client}" "$work/game/client"
updater=${ORLUNE_TEST_UPDATER:-$bin/updater}
export ORLUNE_SETTINGS=$work/settings.reg

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
source "$1"
top=$2 bin=$3 work=$4 updater=$5 part=$6 x_signal=${7:-}
log=/dev/null login_port=""  # the servers of the run, where it needs them
trap stop_servers EXIT

# Music and EAX on: the run copy turns them off, the exit's save back on.
start_settings() {
  write_settings 1
  printf '"BackMusic"=dword:00000001\n"EAX"=dword:00000001\n' >> "$ORLUNE_SETTINGS"
}

# A program this script starts in the background has INT ignored, as a
# background job's is, and keeps it so; a terminal's Ctrl-C reaches one
# started in its foreground, with INT at its default. client_env adds to
# what env sets.
start_client() {
  start_settings
  rm -f core core.* frames.log
  ORLUNE_FRAME_LOG=$PWD/frames.log env --default-signal=INT ${client_env:-} ./client -start -ip:127.0.0.1 ${login_port:+"-port:$login_port"} > client.log 2>&1 &
  client=$!
}

# Which of TERM, INT and HUP (bits 15, 2 and 1) the mask FIELD of /proc
# (SigBlk: blocked, SigCgt: caught) of process PID holds.
stop_signals_of() {
  local mask
  mask=$(sed -n "s/^$2:[[:space:]]*//p" "/proc/$1/status" 2> /dev/null) || return 1
  [ -n "$mask" ] && echo $((0x$mask & 0x4003))
}
stop_signals_in() { [ "$(stop_signals_of "$client" "$1")" = $((0x4003)) ]; }
holds_stop_signals() { stop_signals_in SigBlk; }
# The updater holds them from its load until main's first line hands them
# to GLib's sources.
takes_stop_signals() { stop_signals_in SigBlk || stop_signals_in SigCgt; }
started_programs() { pgrep -P "$client" > /dev/null; }

# The frame log has at least N frames.
presented() { [ -e frames.log ] && [ "$(wc -l < frames.log)" -ge "$1" ]; }

# The moments: each waits for its state. The logo's frames follow the
# window's first clear and its own: 128 steps of its fade, then its hold.
at_start() { wait_interval=0.01 wait_until "the stop signals held" 60 holds_stop_signals; }
at_logo() {
  if [ "$signal" = INT ]; then
    wait_interval=0.01 wait_until "the logo's hold" 60 presented 130
  else
    wait_interval=0.01 wait_until "the logo's fade" 60 presented 3
  fi
}
at_login_panel() { wait_login_panel; }
at_world() {
  wait_login_panel
  log_in_to_server
  click 125 300  # the first character
  click 710 539  # ok
  wait_world
}
# The countdown of 5 s runs once the click has been taken: the frames after
# it are drawn after the events before them were read.
at_exit_countdown() {
  at_world
  xdotool key Escape
  wait_screen "the exit window" 325 390 34 38 58
  local frames
  frames=$(wc -l < frames.log)
  xdotool mousemove 400 293 click 1  # leave the game
  wait_interval=0.01 wait_until "three frames after the choice" 60 presented $((frames + 3))
}

# Started with HUP ignored (nohup): a HUP leaves it drawing.
at_login_panel_after_ignored_hup() {
  wait_login_panel
  kill -HUP "$client"
  local frames
  frames=$(wc -l < frames.log)
  wait_interval=0.01 wait_until "30 frames after the HUP" 60 presented $((frames + 30))
}

# The X server of the session, from its display's lock file.
x_server() { tr -d ' ' < "/tmp/.X${DISPLAY#:}-lock"; }
# No new frame over the last ten looks (a second): the loop is stuck.
frames_stopped() {
  local now
  now=$(wc -l < frames.log)
  if [ "$now" != "$last_frames" ]; then
    last_frames=$now looks=0
    return 1
  fi
  ((++looks >= 10))
}
# Stopped, the X server answers no call: the client's next one never
# returns, and its loop reads no signal.
at_login_panel_with_x_stopped() {
  wait_login_panel
  kill -STOP "$(x_server)"
  last_frames="" looks=0
  wait_until "the client's frames to stop" 60 frames_stopped
}

logouts() { grep -c "closing: logout" "$log" || true; }

# WHAT STATUS LOGOUTS: the client ends with STATUS, without a core or a
# sanitizer's report, with the settings as a normal exit leaves them; where
# LOGOUTS is not 0 its servers were told of that many logouts.
ended_as_normal_exit() {
  wait_exit "$client"
  [ "$exit_status" -eq "$2" ] || fail "$1: the client exited with $exit_status"
  ! ls core core.* > /dev/null 2>&1 || fail "$1: a core was written"
  ! grep -qE "ERROR: [A-Za-z]+Sanitizer|runtime error:" client.log || fail "$1: a sanitizer's report"
  cmp -s "$ORLUNE_SETTINGS" "$work/normal_exit.reg" || fail "$1: the settings differ from a normal exit's:
$(diff "$work/normal_exit.reg" "$ORLUNE_SETTINGS")"
  if (($3)); then
    stop_servers
    [ "$(logouts)" -eq "$3" ] || fail "$1: not $3 logout(s)"
    login_port=""
  fi
}

# Where LOGOUTS is not 0, the run has servers of its own.
servers_for() {
  (($1)) || return 0
  rm -f "$work/ports" "$work/servers.log"  # the servers add to a log
  start_servers "$bin" "$top" "$work"
}

# MOMENT SIGNAL LOGOUTS: the client reaches MOMENT, takes SIGNAL and ends as
# a normal exit does, telling its servers of LOGOUTS logouts.
run() {
  local begin=$SECONDS signal=$2
  servers_for "$3"
  start_client
  "at_$1"
  running "$client" || fail "the client ended before $2 at $1"
  kill "-$2" "$client"
  ended_as_normal_exit "$2 at $1" 0 "$3"
  echo "$2 at $1: ended as a normal exit ($((SECONDS - begin)) s)"
}

runs_part() { [ "$part" = all ] || [ "$part" = "$1" ]; }

# The normal exit: the login panel's exit button.
normal_exit() {
  start_client
  wait_login_panel
  click 700 570
  wait_exit "$client"
  [ "$exit_status" -eq 0 ] || fail "the exit button: the client exited with $exit_status"
  cp "$ORLUNE_SETTINGS" "$work/normal_exit.reg"
}
if runs_part start || runs_part session || runs_part nohup_stuck || { runs_part display && [ ! -e "$work/normal_exit.reg" ]; }; then
  normal_exit
fi

# Each signal at the start and in the logo (INT in its hold, the others in
# its fade), then each at one of the later moments, every moment once.
if runs_part start; then
  for signal in TERM INT HUP; do
    run start "$signal" 0
    run logo "$signal" 0
  done
fi
if runs_part session; then
  run login_panel INT 1
  run world TERM 2
  run exit_countdown HUP 2
fi
if runs_part nohup_stuck; then
  client_env=--ignore-signal=HUP run login_panel_after_ignored_hup TERM 0
  trap 'stop_servers; kill -CONT "$(x_server)"' EXIT
  run login_panel_with_x_stopped TERM 0
  grep -q "the loop did not take it within 5 s" client.log || fail "the watcher did not end the stuck client"
  kill -CONT "$(x_server)"
fi

# The X server gone in the world (its own, given to this drive alone).
if [ "$part" = display ]; then
  begin=$SECONDS
  servers_for 2
  start_client
  at_world
  kill "-$x_signal" "$(x_server)"
  ended_as_normal_exit "the X server's $x_signal in the world" 1 2
  grep -q "the X server has gone" client.log || fail "the X server's loss was not logged"
  echo "the X server's $x_signal in the world: ended with 1 ($((SECONDS - begin)) s)"
  touch "$work/display.passed"
  exit 0
fi

# The updater: right after its start, and with its window shown.
runs_part updater || exit 0
export ORLUNE_SETTINGS=$work/updater.reg
client_log=updater.log
for pair in "TERM start" "INT window" "HUP start" "TERM window"; do
  read -r signal moment <<< "$pair"
  env --default-signal=INT "$updater" > "$client_log" 2>&1 &
  client=$!
  if [ "$moment" = start ]; then
    wait_interval=0.01 wait_until "the stop signals taken" 60 takes_stop_signals
  else
    wait_window "$client"
    wait_until "the updater's web processes" 60 started_programs
    for child in $(pgrep -P "$client"); do
      [ "$(stop_signals_of "$child" SigBlk)" = 0 ] || fail "$(cat "/proc/$child/comm") holds stop signals"
    done
  fi
  kill "-$signal" "$client"
  wait_exit "$client"
  [ "$exit_status" -eq 0 ] || fail "$signal at the updater's $moment: it exited with $exit_status"
  ! grep -qE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$client_log" || fail "$signal at the updater's $moment: a sanitizer's report"
  echo "$signal at the updater's $moment: closed"
done
DRIVE

# PART [X_SIGNAL]: the drive under an X server of its own.
drive() {
  under_x 800x600x24 env SDL_VIDEODRIVER=x11 \
    bash "$work/drive.sh" "$top/tests/system/local_session.sh" "$top" "$bin" "$work" "$updater" "$@"
}
cd "$work/game"
if [ "$part" != display ]; then drive "$part" || exit 1; fi
# xvfb-run fails its own end on a server that is gone: the drive says.
if [ "$part" = all ] || [ "$part" = display ]; then
  for x_signal in TERM KILL TERM KILL KILL; do
    rm -f "$work/display.passed"
    drive display "$x_signal" || true
    [ -e "$work/display.passed" ] || exit 1
  done
fi
echo PASS
