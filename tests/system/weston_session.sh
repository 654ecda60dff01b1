# Sourced inside the X session of the tests of SDL's Wayland driver:
#   start_weston WORK    weston on its X11 back-end over the whole X screen
#                        (1920 x 1080), its socket in WORK/runtime
#                        (XDG_RUNTIME_DIR and WAYLAND_DISPLAY exported),
#                        its log WORK/weston.log; exits 77 where weston does
#                        not start. SDL 2.26 ends on a compositor without a
#                        seat, as weston's headless one is.
#   stop_weston          (for the exit trap)
start_weston() {
  local work=$1
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=orlune-test
  # --debug lets the screenshooter in.
  weston --backend=x11-backend.so --use-pixman --width=1920 --height=1080 --idle-time=0 --debug \
    --socket="$WAYLAND_DISPLAY" > "$work/weston.log" 2>&1 &
  weston=$!
  if ! holds_within "weston's socket" 30 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"; then
    echo "SKIP: weston does not start here"
    cat "$work/weston.log"
    exit 77
  fi
}

stop_weston() {
  [ -n "${weston:-}" ] && kill -TERM "$weston" 2> /dev/null && wait "$weston" 2> /dev/null
  return 0
}
