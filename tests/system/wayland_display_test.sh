#!/usr/bin/env bash
# The client under SDL's Wayland driver on a compositor of one output,
# 1920 x 1080 (weston on its X11 back-end inside Xvfb, weston_session.sh).
# The compositor offers the game's 800 x 600 only by stretching, so the
# client runs full screen on the output's own mode and shows its picture at
# 1,440 x 1,080 between black bars, as on an X display without the mode.
# Skips (77) where weston does not start.
set -euo pipefail
bin=$(cd "$1" && pwd)
waits=$(cd "$(dirname "$0")" && pwd)/waits.sh
source "$waits"
command -v weston > /dev/null && command -v weston-screenshooter > /dev/null ||
  { echo "SKIP: weston is missing (tools/setup.sh)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/Data" "$work/shots"
"$bin/sample_data" "$work/game/Data"
export ORLUNE_SETTINGS=$work/settings.reg
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n"HomePage"=""\n' \
  > "$ORLUNE_SETTINGS"

cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
source "$1"
source "$(dirname "$1")/weston_session.sh"
bin=$2 work=$3
trap stop_weston EXIT
start_weston "$work"
fail() {
  echo "FAIL: $*"
  echo "--- client log"; cat "$work/game/client.log"
  echo "--- weston log"; cat "$work/weston.log"
  exit 1
}
# The compositor's output, saved as $work/shot.png.
shoot() {
  rm -f "$work/shots"/*.png
  (cd "$work/shots" && timeout 20 weston-screenshooter > /dev/null 2>&1) || return 1
  mv "$work/shots"/*.png "$work/shot.png"
}
screen_pixel() {
  shoot && ASAN_OPTIONS=detect_leaks=0 "$bin/screen_probe" "$work/shot.png" "$1" "$2" | sed -n 's/^pixel //p'
}

cd "$work/game"
cp "$bin/client" .
# Without the leak check: SDL unloads Mesa's EGL driver at the end, and the
# driver's own blocks then show as leaks of no module (the X tests check the
# client's).
env -u DISPLAY SDL_VIDEODRIVER=wayland ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ./client -start > client.log 2>&1 &
client=$!
# The login panel's fill at (290, 400) of the picture, scaled by 1.8 beside
# a bar of 240, fading in.
wait_fade_in "the scaled login panel" 762 720 40 28 64
shoot || fail "no screenshot"
lit=$(shot_box "$work/shot.png")  # everything not black
near_box "$lit" "240 0 1679 1079" || fail "the picture is not at 1440 x 1080 between bars: $lit"
kill -TERM "$client"
wait_clean_exit "$client" client.log
DRIVE

status=0
ALSOFT_DRIVERS=none under_x 1920x1080x24 \
  bash "$work/drive.sh" "$waits" "$bin" "$work" || status=$?
[ "$status" -eq 0 ] || exit "$status"
echo PASS
