#!/usr/bin/env bash
# Korean under SDL's Wayland driver, where no raw X key event comes: the
# platform's own IBus client takes SDL's key events. On weston's X11
# back-end inside Xvfb (weston_session.sh) with ibus-hangul at its defaults,
# in a D-Bus session and a home folder of the test's own, the account and
# the password typed in Latin log in, and a character's name typed in
# Hangul mode (한글: g k s r m f) and ended with Enter, which ibus-hangul
# hands back, is created in code page 949. The picture lies scaled by 1.8
# beside a bar of 240 (wayland_display_test.sh), and the clicks with it.
# Skips (77) where weston does not start.
set -euo pipefail
bin=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/system/local_session.sh"
source "$top/tests/system/input_method_session.sh"
command -v weston > /dev/null || { echo "SKIP: weston is missing (tools/setup.sh)"; exit 77; }
for tool in dbus-run-session xdotool iconv ibus-daemon; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh)"; exit 1; }
done
prepare_session "$bin" "$top"

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
top=$1 work=$2 log=$3 port=$4
source "$top/tests/system/local_session.sh"
source "$top/tests/system/input_method_session.sh"
source "$top/tests/system/weston_session.sh"
ime=ibus
trap 'stop_input_method; stop_weston' EXIT
start_weston "$work"
start_ibus
# A click on the picture's (x, y), where the screen shows it.
point_and_click() { xdotool mousemove $((240 + $1 * 9 / 5)) $(($2 * 9 / 5)) click 1; }
# Without the leak check, as in wayland_display_test.sh.
env -u DISPLAY SDL_VIDEODRIVER=wayland ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  ./client -start -ip:127.0.0.1 "-port:$port" > client.log 2>&1 &
client=$!
wait_log "login-1 connected"
# weston's X11 window takes the pointer when it comes in from outside: the
# screen is 20 pixels taller than the window.
xdotool mousemove 10 1090
act_until "password matched" 5 5 log_in
act_until "send 23 VP_MAPSERVERLIST_REP" 5 5 point_and_click 401 254  # the first server group
act_until "send 31 VP_CHARACTERLIST_REP" 5 5 point_and_click 553 199  # its first server
name=한글
mark=$(log_mark)
point_and_click 90 539   # new
point_and_click 125 300  # the warrior's card
point_and_click 430 559  # the name field
switch_to_hangul
xdotool key --delay 80 g k s r m f
xdotool key Return
wait_line_after "$log" "$mark" 'create "'
line_after "$log" "$mark" "create \"$name\": done (bytes $(cp949_hex "$name"))" ||
  fail "the character was not created as \"$name\" in code page 949"
grep 'create "' "$log"
kill -TERM "$client"
wait_clean_exit "$client" client.log
DRIVE

status=0
ALSOFT_DRIVERS=none under_x 1920x1100x24 dbus-run-session -- bash "$work/drive.sh" "$top" "$work" "$log" "$login_port" ||
  status=$?
[ "$status" -eq 0 ] || exit "$status"
echo PASS
