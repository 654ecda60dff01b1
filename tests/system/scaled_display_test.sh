#!/usr/bin/env bash
# The client on a display of one mode, 1920 x 1080, that has none of the
# game's size: it starts full screen on that mode, and its 800 x 600 picture
# is shown at 1,440 x 1,080 with black bars at the sides. The login panel
# lies at its scaled place, a click on the account field there focuses it,
# and the account and password typed log in. The screen is saved as
# scaled_display.png beside the bin folder.
set -euo pipefail
bin=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/system/local_session.sh"
work=$(mktemp -d)
trap 'stop_servers; rm -rf "$work"' EXIT
mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
export ORLUNE_SETTINGS=$work/settings.reg
write_settings 1
start_servers "$bin" "$top" "$work"

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
source "$1"
log=$2 bin=$4 shot=$5
pixel() { "$bin/screen_probe" "$shot" "$1" "$2" | sed -n 's/^pixel //p'; }

./client -start -ip:127.0.0.1 "-port:$3" > client.log 2>&1 &
client=$!
wait_log "login-1 connected"
# The login panel's fill at (290, 400) of the picture, scaled by 1.8 beside
# a bar of 240: the panel has faded in.
wait_screen "the scaled login panel" 762 720 40 28 64
"$bin/x_screenshot" "$shot" || fail "no screenshot"
lit=$(shot_box "$shot")  # everything not black
near_box "$lit" "240 0 1679 1079" || fail "the picture is not at 1440 x 1080 between bars: $lit"
# The login panel's fill, at (280, 280) to (520, 420) of the picture inside
# its 2-pixel frame: scaled by 1.8 beside a bar of 240. Its colour is taken
# near its lower left corner, at (290, 400) of the picture, and sought in
# the middle of the screen, below the title.
read -r r g b <<< "$(pixel 762 720)"
panel=$(shot_box "$shot" "$r" "$g" "$b" 2 480 300 1440 900)
near_box "$panel" "748 508 1172 752" || fail "the login panel is not at its scaled place: $panel"

# The account field at (400, 329) of the picture.
click 960 593
xdotool type --delay 50 tester
xdotool key Tab
xdotool type --delay 50 test1234
xdotool key Return
wait_log 'login "tester": password matched'
kill -TERM "$client"
wait_exit "$client"
DRIVE

cd "$work/game"
cp "$bin/client" .
ALSOFT_DRIVERS=none under_x 1920x1080x24 \
  env SDL_VIDEODRIVER=x11 bash "$work/drive.sh" "$top/tests/system/local_session.sh" "$log" "$login_port" "$bin" \
  "$bin/../scaled_display.png" || exit 1
echo PASS
