# Sourced by the input-method tests (ibus_hangul_test.sh, fcitx5_hangul_test.sh,
# uim_hangul_test.sh; wayland_hangul_test.sh takes its parts):
#   run_input_method_test BIN ibus|fcitx5|uim
# plays the client under Xvfb against the local servers with a real input
# method at its defaults, in a D-Bus session and a home folder of its own:
# it logs in, makes a character whose name it types in Hangul mode with the
# 2-set keys and Enter (한글: g k s, then r m f after the window lost the
# focus to another and got it back while 한 was shown), enters the world
# with it and sends a chat line typed the same way, with a space inside a
# word's end (안녕 하세요: d k s s u d, space, g k t p d y) and Enter.
# Then, with ibus, a chat line typed in Latin while the daemon is stopped
# (SIGSTOP), with uim one whose first syllable was shown when its XIM
# bridge stopped (안, then abc), and one in Hangul once it runs again;
# with fcitx5, a chat line whose last syllable is shown when fcitx5 is
# killed (안녕, then 1 after the kill). With uim the client ends while
# the bridge is stopped again with a key waiting for it. It passes when the
# servers' log shows the character created with that name and each chat
# line received, as code page 949 bytes, and the client's end with uim is
# clean.
# Every wait is a bounded wait for a state (waits.sh): the window mapped, a
# line of the servers' log, the input method's state, frames drawn.

# The code page 949 bytes of a UTF-8 text, in hex, as the servers' log writes them.
cp949_hex() { printf '%s' "$1" | iconv -f UTF-8 -t CP949 | od -An -tx1 | tr -d ' \n'; }

# The test's folder $work (the game's data, the settings, a home), the
# local servers, and the client copied into $work/game, the folder it
# runs in from here on.
prepare_session() {
  local bin=$1 top=$2
  work=$(mktemp -d)
  trap 'stop_servers; rm -rf "$work"' EXIT
  mkdir -p "$work/game/Data" "$work/home"
  "$bin/sample_data" "$work/game/Data"
  export ORLUNE_SETTINGS=$work/settings.reg
  write_settings 1
  start_servers "$bin" "$top" "$work"
  # The input method's settings are its defaults: a home of the test's own.
  export HOME=$work/home
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XMODIFIERS GTK_IM_MODULE QT_IM_MODULE SDL_IM_MODULE IBUS_ADDRESS
  cd "$work/game"
  cp "$bin/client" .
}

# An X input method needs a UTF-8 locale that the machine may not have:
# one of the test's own, for the method and the client.
use_korean_locale() {
  mkdir -p "$work/locale"
  localedef -i ko_KR -f UTF-8 "$work/locale/ko_KR.UTF-8" > /dev/null 2>&1 || [ -e "$work/locale/ko_KR.UTF-8/LC_CTYPE" ] ||
    { echo "FAIL: localedef made no ko_KR.UTF-8"; exit 1; }
  unset LC_ALL LC_CTYPE
  export LOCPATH=$work/locale
  export LANG=ko_KR.UTF-8 2> /dev/null  # for the programs: this shell keeps its own
}

run_input_method_test() {
  local bin top ime=$2
  bin=$(cd "$1" && pwd)
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  source "$top/tests/system/local_session.sh"
  for tool in dbus-run-session xdotool iconv; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh)"; exit 1; }
  done
  case $ime in
    ibus) command -v ibus-daemon > /dev/null && [ -e /usr/share/ibus/component/hangul.xml ] ||
            { echo "FAIL: ibus or ibus-hangul is missing (tools/setup.sh)"; exit 1; } ;;
    fcitx5) command -v fcitx5 > /dev/null && [ -e /usr/share/fcitx5/inputmethod/hangul.conf ] ||
              { echo "FAIL: fcitx5 or fcitx5-hangul is missing (tools/setup.sh)"; exit 1; } ;;
    uim) command -v uim-xim > /dev/null && [ -e /usr/share/uim/byeoru.scm ] && command -v localedef > /dev/null ||
           { echo "FAIL: uim-xim, uim-byeoru or localedef is missing (tools/setup.sh)"; exit 1; } ;;
  esac
  prepare_session "$bin" "$top"
  [ "$ime" = uim ] && use_korean_locale
  ALSOFT_DRIVERS=none under_x 800x600x24 \
    dbus-run-session -- env SDL_VIDEODRIVER=x11 bash "$top/tests/system/input_method_session.sh" --drive \
    "$top" "$ime" "$log" "$login_port" || exit 1
  echo PASS
}

# ---- Inside the X session and the D-Bus session.

start_ibus() {
  timeout 20 ibus-daemon --daemonize --replace --panel=disable --emoji-extension=disable > ibus.log 2>&1 ||
    fail "ibus-daemon did not start"
  wait_until "hangul engine in ibus's list" 30 sh -c 'timeout 5 ibus list-engine 2> /dev/null | grep -q "hangul - "'
  wait_until "hangul engine taken by ibus" 10 \
    sh -c 'timeout 5 ibus engine hangul 2> /dev/null && [ "$(timeout 5 ibus engine 2> /dev/null)" = hangul ]'
  local forwarding
  forwarding=$(timeout 10 gsettings get org.freedesktop.ibus.engine.hangul use-event-forwarding 2> /dev/null || echo "?")
  echo "ibus-hangul's use-event-forwarding: $forwarding"
  [ "$forwarding" = true ] || fail "ibus-hangul is not at its defaults (use-event-forwarding $forwarding)"
  method_pid=$(sed -n 's/^IBUS_DAEMON_PID=//p' "$HOME"/.config/ibus/bus/* | head -n 1)
  [ -n "$method_pid" ] || fail "no process id in ibus's address file"
  # What an IBus desktop sets.
  export XMODIFIERS=@im=ibus GTK_IM_MODULE=ibus QT_IM_MODULE=ibus
}

start_fcitx5() {
  mkdir -p "$HOME/.config/fcitx5"
  # The group a Korean user sets up: the keyboard, and Hangul beside it.
  cat > "$HOME/.config/fcitx5/profile" << 'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=keyboard-us

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=hangul
Layout=

[GroupOrder]
0=Default
PROFILE
  # Without the panels and the Wayland front ends, which have nothing to show on here.
  fcitx5 --disable=wayland,waylandim,classicui,kimpanel,notificationitem > fcitx5.log 2>&1 &
  method_pid=$!
  wait_until "bus name of fcitx5" 30 sh -c 'timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Fcitx 2> /dev/null | grep -q true'
  export XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx QT_IM_MODULE=fcitx
}

# uim through its XIM bridge, with byeoru, whose Hangul mode its own key
# (Shift+Space) switches on.
start_uim() {
  uim-xim --engine=byeoru > uim.log 2>&1 &
  method_pid=$!
  wait_until "uim-xim's XIM server" 30 sh -c 'timeout 5 xprop -root XIM_SERVERS 2> /dev/null | grep -q "@server=uim"'
  export XMODIFIERS=@im=uim GTK_IM_MODULE=uim QT_IM_MODULE=uim
}

stop_input_method() {
  case $ime in
    ibus) timeout 5 ibus exit > /dev/null 2>&1 || true ;;
    fcitx5) timeout 5 fcitx5-remote -e > /dev/null 2>&1 || true ;;
    uim) kill -CONT "$method_pid" 2> /dev/null && kill "$method_pid" 2> /dev/null || true ;;
  esac
}

# The servers' log lines so far: a wait after an action looks only past them.
log_mark() { line_count "$log"; }
# Runs an action until its line shows in the servers' log: up to $2 tries of $3 s each.
act_until() {
  local line=$1 tries=$2 seconds=$3 mark
  shift 3
  for _ in $(seq "$tries"); do
    mark=$(log_mark)
    "$@"
    holds_within "\"$line\"" "$seconds" line_after "$log" "$mark" "$line" && return 0
  done
  fail "no \"$line\" in the servers' log after $tries tries"
}

point_and_click() { xdotool mousemove "$1" "$2" click 1; }

log_in() {
  point_and_click 400 329  # the account field
  xdotool key --delay 30 $(printf "BackSpace %.0s" $(seq 16))
  xdotool type --delay 50 tester
  xdotool key Tab
  xdotool key --delay 30 $(printf "BackSpace %.0s" $(seq 16))
  xdotool type --delay 50 test1234
  xdotool key Return
}

# The input method's switch to Hangul, with its own key: ibus-hangul's and
# byeoru's Shift+Space, fcitx5's Ctrl+Space (all also take the Hangul key,
# which the virtual display's key map has not).
switch_to_hangul() {
  case $ime in
    ibus | uim) xdotool key shift+space ;;
    fcitx5)
      # fcitx5 tells its state (2: Hangul, 1: the keyboard): the switch is
      # pressed until the state changes, which shows that it took, and
      # again when it changed to the keyboard.
      local before
      for _ in 1 2 3 4 5 6; do
        before=$(timeout 5 fcitx5-remote 2> /dev/null || echo none)
        xdotool key ctrl+space
        holds_within "a change of fcitx5's state" 3 sh -c "[ \"\$(timeout 5 fcitx5-remote 2> /dev/null)\" != $before ]" ||
          continue
        [ "$(timeout 5 fcitx5-remote 2> /dev/null)" = 2 ] && return 0
      done
      fail "fcitx5 did not switch to Hangul (state $(fcitx5-remote 2>&1))"
      ;;
  esac
}

# Another window takes the focus and gives it back: what the field shows
# is committed on the way.
away_and_back() {
  local game other
  game=$(xdotool search --onlyvisible --pid "$client" | head -n 1)
  xmessage -geometry +600+0 away > /dev/null 2>&1 &
  other=$!
  wait_until "another window" 10 sh -c 'xdotool search --onlyvisible --class Xmessage > /dev/null'
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --class Xmessage | head -n 1)"
  kill "$other"
  wait "$other" 2> /dev/null || true
  xdotool windowfocus --sync "$game"
}

new_character() {
  point_and_click 90 539   # new
  point_and_click 125 300  # the warrior's card
  point_and_click 430 559  # the name field
  switch_to_hangul
  xdotool key --delay 80 g k s  # 한, shown
  away_and_back
  xdotool key --delay 80 r m f  # 글
  xdotool key Return
}

select_new_character() {
  point_and_click 490 300  # the new character, in the third card
  point_and_click 710 539  # ok
}

# One chat line, typed by the command after Return opened the chat line:
# it reaches the servers as TEXT in code page 949, alone.
say() {
  local text=$1 mark
  shift
  mark=$(log_mark)
  xdotool key Return  # the chat line
  "$@"
  xdotool key Return
  wait_line_after "$log" "$mark" 'chat "'
  line_after "$log" "$mark" "chat \"$text\" (bytes $(cp949_hex "$text"))" ||
    fail "the chat line did not come as \"$text\" in code page 949"
  [ "$(tail -n +"$((mark + 1))" "$log" | grep -c 'chat "')" = 1 ] || fail "more than one chat line came for \"$text\""
}

say_in_hangul() {
  # Each input method keeps Hangul from the name field (byeoru's is the
  # context's, and the client keeps one context).
  [ "$ime" = fcitx5 ] && echo "fcitx5's state in the world: $(timeout 5 fcitx5-remote 2>&1)"
  xdotool key --delay 80 d k s s u d space g k t p d y  # 안녕 하세요
}

# The method stopped: the first key waits for it a second, then it and
# the rest type Latin (the client says so when it gives the key up). It
# runs again once the line is sent: keys held behind the first would go to
# it.
type_while_stopped() {
  kill -STOP "$method_pid"
  wait_until "the input method stopped" 10 sh -c "grep -q '^State:.*T' /proc/$method_pid/status"
  xdotool key --delay 80 a b c
  wait_line client.log "input method: no answer to a key" 10
}

# Frames the client draws from here on: it goes on drawing.
wait_frames() {
  local mark
  mark=$(line_count frames.log)
  wait_until "$1 frames after $2" 30 sh -c "[ \$(wc -l < frames.log) -ge $((mark + $1)) ]"
}

# uim's bridge stopped while 안 is shown, once the client drew frames
# after the keys (it takes the bridge's answers between frames): 안 is
# committed when the first key behind it goes unanswered, and the game
# draws on.
type_mid_syllable_while_stopped() {
  xdotool key --delay 80 d k s  # 안 shown
  wait_frames 30 "the syllable's keys"
  type_while_stopped
  wait_frames 30 "the keys to the stopped bridge"
}

# The method runs again: Hangul is back once the client took its late answer.
continue_method() {
  kill -CONT "$method_pid"
  wait_line client.log "input method: answering again" 10
}

# uim's bridge stopped with a key that waits for it: the client's end cuts
# the wait short, and the client ends as it does otherwise.
end_while_stopped() {
  kill -STOP "$method_pid"
  wait_until "the input method stopped" 10 sh -c "grep -q '^State:.*T' /proc/$method_pid/status"
  local mark
  mark=$(line_count client.log)
  xdotool key Return a  # the chat line, and a key for the method
  wait_line_after client.log "$mark" "input method: no answer to a key" 10
  kill -TERM "$client"
  wait_clean_exit "$client" client.log
  ! grep -q "its thread does not end" client.log || fail "the input method's thread did not end with the client"
}

# fcitx5 killed with 녕 shown (안 is committed), once it sent that
# preedit: 녕 stays, then 1 types.
type_while_fcitx5_dies() {
  dbus-monitor --session "type='signal',member='UpdateFormattedPreedit'" > monitor.log 2>&1 &
  local monitor=$!
  wait_line monitor.log "NameLost" 10  # a monitor from here on
  xdotool key --delay 80 d k s s u d  # 안, and 녕 shown
  wait_line monitor.log '"녕"' 10
  kill "$monitor"
  kill -KILL "$method_pid"
  wait_until "fcitx5's end" 10 sh -c "! kill -0 $method_pid 2> /dev/null"
  xdotool key 1
}

drive() {
  local top=$1
  ime=$2 log=$3
  local port=$4
  source "$top/tests/system/local_session.sh"
  trap stop_input_method EXIT
  "start_$ime"
  ORLUNE_FRAME_LOG=$PWD/frames.log ./client -start -ip:127.0.0.1 "-port:$port" > client.log 2>&1 &
  client=$!
  wait_window "$client"
  wait_log "login-1 connected"

  act_until "password matched" 5 5 log_in
  act_until "send 23 VP_MAPSERVERLIST_REP" 5 5 point_and_click 401 254  # the first server group
  act_until "send 31 VP_CHARACTERLIST_REP" 5 5 point_and_click 553 199  # its first server

  local name=한글 chat="안녕 하세요" mark
  mark=$(log_mark)
  new_character
  wait_line_after "$log" "$mark" 'create "'
  grep -q "create \"$name\": done (bytes $(cp949_hex "$name"))" "$log" ||
    fail "the character was not created as \"$name\" in code page 949"
  # One Enter, one request: a key is never delivered twice.
  [ "$(grep -c 'recv 32 VP_ADDCHARACTER_ASK' "$log")" = 1 ] || fail "more than one creation was asked"
  wait_line_after "$log" "$mark" "send 31 VP_CHARACTERLIST_REP"

  act_until "recv 36 VP_SELECTCHARACTER_ASK" 5 5 select_new_character
  wait_log "recv 117 vp_ready_ask"  # in the world
  say "$chat" say_in_hangul
  case $ime in
    ibus | uim)
      if [ "$ime" = uim ]; then
        say 안abc type_mid_syllable_while_stopped
      else
        say abc type_while_stopped
      fi
      continue_method
      say 안 xdotool key --delay 80 d k s
      ;;
    fcitx5) say 안녕1 type_while_fcitx5_dies ;;
  esac
  echo "seen in the servers' log:"
  grep -E 'create "|chat "' "$log"
  if [ "$ime" = uim ]; then
    end_while_stopped
  else
    kill -TERM "$client"
    wait_exit "$client"
  fi
}

if [ "${1:-}" = --drive ]; then
  shift
  set -euo pipefail
  drive "$@"
fi
