# Sourced by the desktop tests (gnome_display_test.sh, kde_display_test.sh):
#   run_xwayland_display_test BIN gnome|kde
# runs the client on a desktop's own compositor (mutter, kwin_wayland),
# nested as a Wayland compositor in Xvfb's 1920 x 1080 screen with a D-Bus
# session, a home and a runtime folder of its own, and the client on the
# compositor's Xwayland through SDL's X11 driver, as SDL 2.26 runs there.
# Xwayland lists the game's 800 x 600 among modes it only emulates by
# stretching the window, so the client runs full screen on the desktop's
# own mode and shows its picture at 1,440 x 1,080 between black bars
# (pixels of the Xvfb screen, where the compositor draws). The pointer on
# the login panel's exit button, sent to Xvfb and passed on by the
# compositor, lights the button, and a click ends the client as the button
# does. The compositor never finds the client not answering while it
# starts. The screen is saved as DESKTOP_display.png beside the bin folder.
# Skips (77) where the compositor does not start at all.

run_xwayland_display_test() {
  local bin desktop=$2 here tool
  bin=$(cd "$1" && pwd)
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  source "$here/local_session.sh"
  local needs=(Xwayland dbus-run-session xdotool)
  case $desktop in
    gnome) needs+=(mutter) ;;
    kde) needs+=(kwin_wayland) ;;
  esac
  for tool in "${needs[@]}"; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (tools/setup.sh)"; exit 1; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/game/Data" "$work/home"
  mkdir -m 700 "$work/runtime"
  "$bin/sample_data" "$work/game/Data"
  export ORLUNE_SETTINGS=$work/settings.reg
  write_settings 1
  # Debian's kwin_wayland carries a file capability (cap_sys_resource),
  # and a machine whose bounding set lacks it refuses to start it: a copy
  # has none.
  [ "$desktop" != kde ] || cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
  # The compositor starts this with its Xwayland's display, which it
  # writes down. mutter ends with the program it started, so there it stays
  # as long as mutter runs; kwin_wayland starts it detached.
  local stay=""
  [ "$desktop" != gnome ] || stay='exec tail --pid="$PPID" -f /dev/null'
  cat > "$work/xwayland_env.sh" << ENV
#!/bin/sh
echo "\$DISPLAY \${XAUTHORITY:-}" > "$work/xwayland.env.new" && mv "$work/xwayland.env.new" "$work/xwayland.env"
$stay
ENV
  chmod +x "$work/xwayland_env.sh"
  cd "$work/game"
  cp "$bin/client" .
  ALSOFT_DRIVERS=none under_x 1920x1080x24 dbus-run-session -- \
    bash "$here/xwayland_session.sh" --drive "$here/local_session.sh" "$bin" "$work" "$desktop" || exit 1
  echo PASS
}

# ---- Inside the X session and the D-Bus session.

start_compositor() {
  case $desktop in
    gnome)
      # The nested output's one mode: the size of Xvfb's screen.
      MUTTER_DEBUG_DUMMY_MODE_SPECS=1920x1080 mutter --nested --wayland --wayland-display=orlune-test \
        -- "$work/xwayland_env.sh" > "$work/compositor.log" 2>&1 &
      ;;
    kde)
      "$work/kwin_wayland" --x11-display "$DISPLAY" --width 1920 --height 1080 --socket orlune-test \
        --xwayland --no-lockscreen "$work/xwayland_env.sh" > "$work/compositor.log" 2>&1 &
      ;;
  esac
  compositor=$!
}

drive_xwayland_display_test() {
  source "$1"
  bin=$2 work=$3 desktop=$4
  local shot=$bin/../${desktop}_display.png xdisplay xauth lit
  # The compositor's settings are its defaults, kept in memory where it
  # can; its files go to the test's folder.
  export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime GSETTINGS_BACKEND=memory
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WAYLAND_DISPLAY
  start_compositor
  trap 'kill -TERM "$compositor" 2> /dev/null; wait "$compositor" 2> /dev/null || true' EXIT
  fail() {
    echo "FAIL: $*"
    echo "--- client log"; cat client.log 2> /dev/null || true
    echo "--- $desktop's compositor log"; cat "$work/compositor.log"
    exit 1
  }
  names_xwayland() { [ -s "$work/xwayland.env" ] || ! running "$compositor"; }
  wait_until "the compositor's Xwayland display" 60 names_xwayland
  if [ ! -s "$work/xwayland.env" ]; then
    echo "SKIP: the $desktop compositor does not start here"
    cat "$work/compositor.log"
    exit 77
  fi
  read -r xdisplay xauth < "$work/xwayland.env"
  on_xwayland() { DISPLAY=$xdisplay XAUTHORITY=${xauth:-${XAUTHORITY:-}} "$@"; }
  xwayland_answers() { on_xwayland xdotool getdisplaygeometry > /dev/null 2>&1; }
  wait_until "Xwayland's answer" 30 xwayland_answers

  on_xwayland env SDL_VIDEODRIVER=x11 ./client -start > client.log 2>&1 &
  client=$!
  # The login panel's fill at (290, 400) of the picture, scaled by 1.8
  # beside a bar of 240, faded in.
  wait_screen "the scaled login panel" 762 720 40 28 64
  xdotool mousemove 960 300  # Xvfb may draw its pointer into the screen: onto the picture
  "$bin/x_screenshot" "$shot" || fail "no screenshot"
  lit=$(shot_box "$shot")  # everything not black
  near_box "$lit" "240 0 1679 1079" || fail "the picture is not at 1440 x 1080 between bars: $lit"
  # The exit button's middle, at (710, 574) of the picture, lights under
  # the pointer. xdotool moves the pointer by warping it, and a fresh
  # mutter passes warps on only after an event of the test device: each
  # try ends with a step of one pixel made by that device.
  point_at_exit() {
    xdotool mousemove 1517 1033 mousemove_relative 1 0
    screen_shows 1470 1020 90 120 190 100
  }
  wait_interval=0.5 wait_until "the lit exit button under the pointer" 30 point_at_exit
  click 1518 1033
  wait_clean_exit "$client" client.log
  # mutter pings a window when it first shows it and offers to end a
  # program that has not answered within 5 s (its close dialog, which a
  # bare mutter only fails to draw).
  if grep -q meta_close_dialog_show "$work/compositor.log"; then
    fail "the compositor found the client not answering its ping"
  fi
}

if [ "${1:-}" = --drive ]; then
  set -euo pipefail
  shift
  drive_xwayland_display_test "$@"
fi
