# Sourced by the system tests: bounded waits for a state. Each ends as soon
# as its state is reached; past its bound (SECONDS, 60 by default) it calls
# fail with what it waited for. fail is the test's own when it defines one
# after sourcing this file; this one prints and exits.
#   wait_until WHAT SECONDS COMMAND...  COMMAND succeeds (asked every 0.1 s,
#                                       or $wait_interval)
#   holds_within WHAT SECONDS COMMAND...
#                                       as wait_until, but past its bound it
#                                       returns 1: a state an action is tried
#                                       again for
#   wait_line FILE TEXT [SECONDS]       a line of FILE holds TEXT (grep -F)
#   wait_line_after FILE MARK TEXT [SECONDS]
#                                       as wait_line, past the first MARK
#                                       lines (line_count FILE: the lines now)
#   line_after FILE MARK TEXT           whether such a line is there now
#   wait_file FILE [SECONDS]            FILE exists
#   wait_window PID [SECONDS]           a window of process PID is mapped
#   wait_screen WHAT X Y R G B [SECONDS]
#                                       the screen's pixel (X, Y) is within 8
#                                       of R G B in each channel (x_screenshot
#                                       and screen_probe from $bin)
#   wait_fade_in WHAT X Y R G B [SECONDS]
#                                       as wait_screen, or R G B dimmed to no
#                                       less than a quarter: a picture that
#                                       fades in, on its way
#   wait_exit PID [SECONDS]             the child PID ended: its status in
#                                       exit_status; past the bound it is
#                                       killed and the wait fails
#   wait_clean_exit PID LOG [SECONDS]   as wait_exit, and the child ended with
#                                       0; LOG is its output, printed when it
#                                       did not. A leak checker's tracer crash
#                                       at its end is said without "FAIL:",
#                                       so that the rerun wrapper runs the
#                                       test again (run_findings.sh)
# While $client names a process, a wait for anything but its end fails at
# once when it ends; wait_exit on it clears $client.
# Beside them, for the test's X session:
#   under_x SCREEN COMMAND...           COMMAND under a virtual X display of
#                                       its own, of SCREEN (800x600x24)
# and for a screenshot SHOT (screen_probe from $bin):
#   shot_box SHOT [R G B TOLERANCE [LEFT TOP RIGHT BOTTOM]]
#                                       the box around what is not black, or
#                                       around one colour: "L T R B COUNT"
#   near_box BOX "L T R B"              BOX lies within 3 pixels of that on
#                                       each side (linear filtering blurs
#                                       edges); "none" never does
wait_default_seconds=60
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/sanitizer/run_findings.sh"

fail() {
  echo "FAIL: $*"
  exit 1
}

# Whether PID still runs: an ended child that was not yet waited for does not.
running() {
  [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2> /dev/null
}
ended() { ! running "$1"; }

# The client ended by itself: its status says how (128 + a signal's number).
client_ended_while() {
  wait_exit "$client"
  fail "the client ended with status $exit_status while waiting for $1"
}

holds_within() {
  local what=$1 bound=$2 deadline
  shift 2
  deadline=$((SECONDS + bound))
  until "$@"; do
    if [ -n "${client:-}" ] && ! running "$client"; then client_ended_while "$what"; fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep "${wait_interval:-0.1}"
  done
}

wait_until() {
  holds_within "$@" || fail "no $1 within $2 s"
}

wait_line() {
  wait_until "\"$2\" in $(basename "$1")" "${3:-$wait_default_seconds}" grep -qsF -- "$2" "$1"
}

line_count() { wc -l < "$1"; }

line_after() {
  # grep reads to the end: a grep -q that stops early fails the pipe under pipefail.
  tail -n +"$(($2 + 1))" "$1" 2> /dev/null | grep -F -- "$3" > /dev/null
}

wait_line_after() {
  wait_until "\"$3\" in $(basename "$1") past line $2" "${4:-$wait_default_seconds}" line_after "$1" "$2" "$3"
}

wait_file() {
  wait_until "file $(basename "$1")" "${2:-$wait_default_seconds}" test -e "$1"
}

window_mapped() {
  [ -n "$(xdotool search --onlyvisible --pid "$1" 2> /dev/null)" ]
}

wait_window() {
  wait_until "a window of process $1" "${2:-$wait_default_seconds}" window_mapped "$1"
}

# The X screen's pixel X Y as "R G B"; a test of another display defines
# its own after sourcing this file. The probes' own leaks are not what a
# test looks for.
screen_pixel() {
  local shot=${TMPDIR:-/tmp}/wait_screen.$$.png pixel
  ASAN_OPTIONS=detect_leaks=0 "$bin/x_screenshot" "$shot" "$1" "$2" 1 1 || return 1
  pixel=$(ASAN_OPTIONS=detect_leaks=0 "$bin/screen_probe" "$shot" 0 0 | sed -n 's/^pixel //p')
  rm -f "$shot"
  echo "$pixel"
}

# Whether the screen's pixel X Y is within 8 of R G B dimmed to LOWEST
# percent of its brightness or more (100: not dimmed).
screen_shows() {
  local lowest=$6 got want top=0 c percent
  read -r -a got <<< "$(screen_pixel "$1" "$2")"
  want=("$3" "$4" "$5")
  [ "${#got[@]}" -eq 3 ] || return 1
  for c in 1 2; do ((want[c] > want[top])) && top=$c; done
  percent=100
  if ((lowest < 100 && want[top] > 0)); then
    percent=$(((got[top] * 100 + want[top] / 2) / want[top]))
    ((percent > 100)) && percent=100
    ((percent >= lowest)) || return 1
  fi
  for c in 0 1 2; do
    ((got[c] * 100 - want[c] * percent <= 800 && want[c] * percent - got[c] * 100 <= 800)) || return 1
  done
}

# A look at the screen starts two programs: asked less often, so that the
# client keeps the processor.
wait_screen() {
  local wait_interval=0.3
  wait_until "$1 on the screen" "${7:-$wait_default_seconds}" screen_shows "${@:2:5}" 100
}

wait_fade_in() {
  local wait_interval=0.3
  wait_until "$1 on the screen" "${7:-$wait_default_seconds}" screen_shows "${@:2:5}" 25
}

wait_exit() {
  local pid=$1 bound=${2:-$wait_default_seconds}
  [ "${client:-}" != "$pid" ] || client=""
  if ! (client="" && wait_until "the end of process $pid" "$bound" ended "$pid") > /dev/null; then
    kill -KILL "$pid" 2> /dev/null
    fail "process $pid did not end within $bound s"
  fi
  exit_status=0
  wait "$pid" || exit_status=$?
}

wait_clean_exit() {
  wait_exit "$1" "${3:-$wait_default_seconds}"
  [ "$exit_status" -ne 0 ] || return 0
  if tracer_crashed "$2"; then
    echo "the leak checker's tracer crashed at the end of process $1; its output:"
    cat "$2"
    exit 1
  fi
  fail "process $1 exited with $exit_status"
}

# The server keeps running as it is when its last client leaves: one that
# resets then refuses the connections made meanwhile, and the tests'
# programs come and go.
under_x() {
  local screen=$1
  shift
  xvfb-run -a -s "-screen 0 $screen -nolisten tcp -noreset" "$@"
}

shot_box() {
  ASAN_OPTIONS=detect_leaks=0 "$bin/screen_probe" "$@" | sed -n 's/^box //p'
}

near_box() {
  [ "$1" != none ] || return 1
  local got want i
  read -r -a got <<< "$1"
  read -r -a want <<< "$2"
  for i in 0 1 2 3; do
    ((got[i] - want[i] <= 3 && want[i] - got[i] <= 3)) || return 1
  done
}
