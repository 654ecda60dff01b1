#!/usr/bin/env bash
# Plays the client under Xvfb against the local servers and saves a
# screenshot after each step of the game windows: the chat line with typed
# and Hangul text, I then C (a right and a left window), S in place of C,
# Esc closing them, a second Esc opening the exit window, a Hangul
# syllable shown while it is composed (only with Debian's ibus and
# ibus-hangul installed), the inventory with its items, a tooltip and an
# item on the pointer, the chat lines with an echo, the helper bot's
# whisper and a tip, the party window after inviting the bot, help page 1
# and the option window, and the helper's trade request and trade. Window
# issues add their steps to the list at the end of play.
#   tools/screenshots/windows/run.sh [BUILD_DIR] [OUTPUT_FOLDER]
# BUILD_DIR holds bin/client, bin/local_servers, bin/sample_data and
# bin/x_screenshot (default: build/test).
set -euo pipefail

# Runs under the virtual display (this script again, with --under-x): $1 the
# client, $2 its login port, $3 the screenshot tool, $4 the output folder,
# $5 the servers' log; the client starts in $WORK_GAME.
play() {
  local client=$1 port=$2 grab=$3 out=$4 log=$5
  local ime=""
  if command -v ibus-daemon > /dev/null && ibus-daemon --xim --daemonize --replace 2> /dev/null; then
    sleep 1
    if ibus list-engine 2> /dev/null | grep -q hangul; then
      ibus engine hangul && ime=ibus
    fi
  fi
  if [ "$ime" = ibus ]; then export XMODIFIERS=@im=ibus SDL_IM_MODULE=ibus GTK_IM_MODULE=ibus; fi

  (cd "$WORK_GAME" && exec "$client" -start -ip:127.0.0.1 "-port:$port" > client.log 2>&1) &
  local pid=$!
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name ORLUNE 2> /dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no client window"; cat "$WORK_GAME/client.log"; return 1; }
  xdotool windowfocus --sync "$window" 2> /dev/null || true

  shot() { sleep 0.7; "$grab" "$out/$1.png"; echo "$out/$1.png"; }
  click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
  keys() { xdotool key --delay 120 "$@"; sleep 0.3; }
  wait_log() {
    for _ in $(seq "$2"); do grep -q "$1" "$log" && return 0; kill -0 "$pid" || break; sleep 0.2; done
    echo "not seen in the servers' log: $1"; cat "$WORK_GAME/client.log"; return 1
  }

  # The login panel, the server group, the server, the character.
  sleep "${LOGO_WAIT:-15}"  # the logo, longer in a sanitizer build on a busy machine
  shot login
  click 395 329
  xdotool type --delay 80 tester
  click 395 377
  xdotool type --delay 80 test1234
  click 710 539
  wait_log 'password matched' 50
  click 400 254
  sleep 1
  click 553 199
  sleep 1
  click 125 310
  click 307 310
  click 710 539
  wait_log 'vp_ready_ask' 300
  sleep 2
  shot world

  # The chat line: Enter focuses it (yellow frame), typed and Hangul text
  # show in it; Esc leaves it empty.
  keys Return
  xdotool type --delay 80 'hello '
  xdotool type --delay 150 '안녕'
  shot chat
  keys Escape

  # I then C: a right and a left window; S replaces C; Esc closes both; a
  # second Esc opens the exit window, a third closes it.
  keys i c
  shot inventory_character
  keys s
  shot inventory_skill
  keys Escape
  shot closed
  keys Escape
  shot exit
  keys Escape

  # A syllable while it is composed: shown underlined in the chat line, not
  # yet sent; Enter then sends it (ibus-hangul commits it and hands Enter
  # back), and the chat line opened again goes back to Latin.
  if [ "$ime" = ibus ]; then
    keys Return Hangul
    xdotool key --delay 150 g k s  # the 2-set keys of 한, left uncommitted
    shot composing
    keys Return
    wait_log 'chat "한"' 25
    keys Return Hangul Escape
  else
    echo "ibus-hangul is not installed: composition is shown only by the tests' composition hook"
  fi

  # The inventory: equipped and carried items; the pointer resting on a
  # potion shows its tooltip; a ring taken onto the pointer turns there and
  # a free block of the grid under it is outlined in yellow; a second press
  # puts it down.
  keys i
  xdotool mousemove 500 500
  shot inventory_items
  xdotool mousemove 710 285
  shot inventory_tooltip
  click 710 325
  xdotool mousemove 752 386
  shot inventory_held
  click 752 386
  keys i

  # The chat lines: the echo of a line, the helper bot's answer to a
  # whisper, and a tip among the system lines. Both lists forget their
  # lines 12 s after the last one; tips come every 15 s. The option window's
  # "2" box off and on restarts the tips' wait, so the shot can follow the
  # first tip after it while the whisper is fresh.
  say() {
    keys Return
    xdotool type --delay 250 "$1"
    sleep 0.3
    keys Return
    sleep 0.5
  }
  keys o
  sleep 0.5
  click 630 140
  click 630 140
  local restarted=$SECONDS
  keys o
  say 'hello'
  wait_log 'recv 158' 25 || true
  say '/귓말 도우미'
  wait_log 'recv 206' 25 || true
  say '~안녕하세요'
  wait_log 'recv 160' 25 || true
  while [ $((SECONDS - restarted)) -lt 16 ]; do sleep 0.2; done
  shot chat_lines

  # The party window with the bot after an invitation, help page 1 of 3,
  # and the option window.
  say '/초대 도우미'
  sleep 1
  keys p
  shot party
  keys h
  shot help
  keys o
  shot option
  keys Escape
  # The bottom bar with its quick slots and the HP window moving (156, 157
  # every 1.5 s), the character window with its plus buttons (3 stat points
  # from the base record), the skill window on its two tabs.
  shot bar_and_hp
  sleep 1.6
  shot hp_moving
  keys c
  shot character_window
  keys s
  shot skill_window
  click 67 62
  shot skill_window_second_tab
  keys Escape
  # Hovering the first quick slot shows its tooltip.
  xdotool mousemove 594 561
  shot bar_tooltip

  # The helper's trade: a chat line holding "거래" brings its request (190),
  # Enter accepts it (191) and the trade shows the helper's offer; Esc ends
  # it (200). The request needs the chat line's sending.
  keys Return
  xdotool type --delay 120 '거래 해요'
  keys Return
  sleep 1
  shot trade_request
  keys Return
  if wait_log 'trade with the helper' 25; then
    shot trade
    keys Escape
    wait_log 'trade cancelled' 25 || true
  else
    echo "no trade with the helper: the chat line did not send the request"
  fi

  # Later window issues add their steps here.

  kill -TERM "$pid"
  wait "$pid" || true
}
if [ "${1:-}" = --under-x ]; then
  shift
  play "$@"
  exit
fi

top=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$top/build/test}" && pwd)
out=$(mkdir -p "${2:-window_screenshots}" && cd "${2:-window_screenshots}" && pwd)
work=$(mktemp -d)
servers=""
cleanup() {
  if [ -n "$servers" ]; then kill -TERM "$servers" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export ASAN_OPTIONS=detect_leaks=0  # for a sanitizer build

for tool in client local_servers sample_data x_screenshot; do
  [ -x "$build/bin/$tool" ] || { echo "window_screenshot: $build/bin/$tool is missing" >&2; exit 1; }
done
command -v xdotool > /dev/null || { echo "window_screenshot: xdotool is missing (tools/setup.sh)" >&2; exit 1; }

mkdir -p "$work/game/Data"
"$build/bin/sample_data" "$work/game/Data"
"$build/bin/local_servers" --accounts "$top/tools/local_servers/accounts.txt" --log "$work/servers.log" \
  > "$work/ports" &
servers=$!
login_port=""
for _ in $(seq 100); do
  login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$work/ports")
  [ -n "$login_port" ] && break
  sleep 0.1
done
[ -n "$login_port" ] || { echo "window_screenshot: the local servers did not start" >&2; exit 1; }

export ORLUNE_SETTINGS="$work/settings.reg"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n' \
  > "$ORLUNE_SETTINGS"
export ALSOFT_DRIVERS=none ORLUNE_MESSAGE_BOX=log SDL_VIDEODRIVER=x11

export WORK_GAME="$work/game"  # the client's start folder, with Data
xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" bash "$top/tools/screenshots/windows/run.sh" --under-x \
  "$build/bin/client" "$login_port" "$build/bin/x_screenshot" "$out" "$work/servers.log"
