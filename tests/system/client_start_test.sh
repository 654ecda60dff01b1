#!/usr/bin/env bash
# The client as a player starts it: without -start it hands over to the
# updater beside it; with -start it opens its window, runs until it is told
# to close, saves its settings, and a second one ends at once.
set -euo pipefail
bin=$(cd "$1" && pwd)
waits=$(cd "$(dirname "$0")" && pwd)/waits.sh
source "$waits"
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

# Without -start: the updater starts, no window opens (no display is needed).
env -u DISPLAY SDL_VIDEODRIVER=x11 ./client || fail "client without -start exited with $?"
wait_file "$work/updater_started"

printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n"BackMusic"=dword:00000001\n"EAX"=dword:00000001\n"HomePage"=""\n' > "$ORLUNE_SETTINGS"

# Under a display of mode $1 the client starts (its output in $2) and its
# login panel fades in (the start is over, the loop runs); there the drive's
# function $3 runs, if one is named, and SIGTERM closes the client, which
# ends with 0.
cat > "$work/drive.sh" << 'DRIVE'
set -euo pipefail
source "$1"
bin=$2 output=$3
fail() { echo "FAIL: $*"; cat "$output"; exit 1; }
# The settings' run copy is in place, and a second client ends silently.
second_client() {
  grep -q 'BackMusic"=dword:00000000' "$ORLUNE_SETTINGS" || fail "run copy not saved"
  ./client -start > second.log 2>&1 || fail "second client exited with $?"
  [ ! -s second.log ] || fail "second client said something: $(cat second.log)"
}
./client -start > "$output" 2>&1 &
client=$!
wait_fade_in "the login panel" 290 400 40 28 64
${4:-}
kill -TERM "$client"
wait_clean_exit "$client" "$output"
DRIVE
# The drive says what failed (a leak checker's tracer crash without "FAIL:").
run_under_x() {
  under_x "$1" bash "$work/drive.sh" "$waits" "$bin" "${@:2}" ||
    { echo "the run under X on $1 ($2) failed"; exit 1; }
}

# With -start on an 800 x 600 display and no sound device: runs, a second
# client ends silently, SIGTERM closes the window and the settings come back.
ALSOFT_DRIVERS=none run_under_x 800x600x24 client.log second_client
grep -q 'BackMusic"=dword:00000001' "$ORLUNE_SETTINGS" || fail "BackMusic not restored"
grep -q 'EAX"=dword:00000001' "$ORLUNE_SETTINGS" || fail "EAX not restored"

# A display that offers only 16-bit colour at that size still starts.
run_under_x 800x600x16 depth.log

# A display without the chosen mode (1024 x 768 on an 800 x 600 screen)
# runs on its own mode with the picture scaled down.
sed -i 's/"Graphic"=dword:00000001/"Graphic"=dword:00000002/' "$ORLUNE_SETTINGS"
run_under_x 800x600x24 mode.log
echo PASS
