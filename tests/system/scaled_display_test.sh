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
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n"HomePage"=""\n' \
  > "$ORLUNE_SETTINGS"

log=$work/servers.log
"$bin/local_servers" --accounts "$top/tools/local_servers/accounts.txt" --log "$log" --time-limit 120 \
  > "$work/ports" &
servers=$!
for _ in $(seq 100); do
  login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$work/ports")
  [ -n "$login_port" ] && break
  sleep 0.1
done
[ -n "${login_port:-}" ] || { echo "FAIL: the local servers did not start"; exit 1; }

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
log=$1 bin=$3 shot=$4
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
# The box around what the screenshot shows, or around one colour of it.
box() { "$bin/screen_probe" "$shot" "$@" | sed -n 's/^box //p'; }
pixel() { "$bin/screen_probe" "$shot" "$1" "$2" | sed -n 's/^pixel //p'; }
# A box within a few pixels of the expected one (linear filtering blurs edges).
near() {
  [ "$1" != none ] || return 1
  read -r l t r b _ <<< "$1"
  read -r el et er eb <<< "$2"
  for pair in "$l $el" "$t $et" "$r $er" "$b $eb"; do
    set -- $pair
    [ $(($1 - $2)) -le 3 ] && [ $(($2 - $1)) -le 3 ] || return 1
  done
}

./client -start -ip:127.0.0.1 "-port:$2" > client.log 2>&1 &
client=$!
wait_log "login-1 connected"
sleep 4  # the logo and the login panel's fade
"$bin/x_screenshot" "$shot" || fail "no screenshot"
lit=$(box)  # everything not black
near "$lit" "240 0 1679 1079" || fail "the picture is not at 1440 x 1080 between bars: $lit"
# The login panel's fill, at (280, 280) to (520, 420) of the picture inside
# its 2-pixel frame: scaled by 1.8 beside a bar of 240. The screen fades, so
# its colour is taken near its lower left corner, at (290, 400) of the
# picture, and sought in the middle of the screen, below the title.
read -r r g b <<< "$(pixel 762 720)"
panel=$(box "$r" "$g" "$b" 2 480 300 1440 900)
near "$panel" "748 508 1172 752" || fail "the login panel is not at its scaled place: $panel"

# The account field at (400, 329) of the picture.
xdotool mousemove 960 593
sleep 0.2
xdotool click 1
sleep 0.5
xdotool type --delay 50 tester
xdotool key Tab
xdotool type --delay 50 test1234
xdotool key Return
wait_log 'login "tester": password matched'
kill -TERM "$client"
wait "$client" || true
DRIVE

cd "$work/game"
cp "$bin/client" .
ALSOFT_DRIVERS=none xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  env SDL_VIDEODRIVER=x11 bash "$work/drive.sh" "$log" "$login_port" "$bin" "$bin/../scaled_display.png" || exit 1
echo PASS
