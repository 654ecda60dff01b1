#!/usr/bin/env bash
# The client as a player starts it: without -start it hands over to the
# updater beside it; with -start it opens its window, runs until it is told
# to close, saves its settings, and a second one ends at once.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/Data"
"$bin/sample_data" "$work/game/Data"
cp "$bin/client" "$work/game/client"
cat > "$work/game/updater" <<SCRIPT
#!/bin/sh
echo started > "$work/updater_started"
SCRIPT
chmod +x "$work/game/updater"
export ORLUNE_SETTINGS=$work/settings.reg
cd "$work/game"

fail() { echo "FAIL: $*"; exit 1; }

# Without -start: the updater starts, no window opens (no display is needed).
env -u DISPLAY SDL_VIDEODRIVER=x11 ./client || fail "client without -start exited with $?"
for _ in $(seq 50); do [ -f "$work/updater_started" ] && break; sleep 0.1; done
[ -f "$work/updater_started" ] || fail "updater was not started"

printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n"BackMusic"=dword:00000001\n"EAX"=dword:00000001\n"HomePage"=""\n' > "$ORLUNE_SETTINGS"

run_under_x() {
  xvfb-run -a -s "-screen 0 $1 -nolisten tcp" bash -c "$2"
}

# With -start on an 800 x 600 display and no sound device: runs, a second
# client ends silently, SIGTERM closes the window and the settings come back.
ALSOFT_DRIVERS=none run_under_x 800x600x24 '
  ./client -start > client.log 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q "BackMusic\"=dword:00000000" "$ORLUNE_SETTINGS" && break; sleep 0.1; done
  grep -q "BackMusic\"=dword:00000000" "$ORLUNE_SETTINGS" || { echo "run copy not saved"; cat client.log; exit 1; }
  kill -0 $pid || { echo "client ended early"; cat client.log; exit 1; }
  ./client -start > second.log 2>&1; rc=$?
  [ $rc -eq 0 ] || { echo "second client exited with $rc"; exit 1; }
  [ ! -s second.log ] || { echo "second client said something:"; cat second.log; exit 1; }
  kill -TERM $pid
  wait $pid; rc=$?
  [ $rc -eq 0 ] || { echo "client exited with $rc"; cat client.log; exit 1; }
' || fail "run under X"
grep -q 'BackMusic"=dword:00000001' "$ORLUNE_SETTINGS" || fail "BackMusic not restored"
grep -q 'EAX"=dword:00000001' "$ORLUNE_SETTINGS" || fail "EAX not restored"

# A display that offers only 16-bit colour at that size still starts.
run_under_x 800x600x16 '
  ./client -start > depth.log 2>&1 &
  pid=$!
  sleep 2
  kill -0 $pid || { echo "client on a 16-bit display ended"; cat depth.log; exit 1; }
  kill -TERM $pid
  wait $pid
' || fail "16-bit display"

# A display without the chosen mode (1024 x 768 on an 800 x 600 screen)
# runs on its own mode with the picture scaled down.
sed -i 's/"Graphic"=dword:00000001/"Graphic"=dword:00000002/' "$ORLUNE_SETTINGS"
run_under_x 800x600x24 '
  ./client -start > mode.log 2>&1 &
  pid=$!
  sleep 2
  kill -0 $pid || { echo "client without its mode ended"; cat mode.log; exit 1; }
  kill -TERM $pid
  wait $pid
' || fail "display without the mode"
echo PASS
