#!/usr/bin/env bash
# Shows the updater under Xvfb against a local update server and saves a
# screenshot of the screen: tools/screenshots/updater/run.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out=${2:-$PWD/updater_screenshot.png}
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/fake_update_server" --latest 7 --game 127.0.0.1:4000 > "$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -n1 "$work/port")

mkdir -p "$work/client" "$work/settings"
export ORLUNE_SETTINGS="$work/settings/settings.reg"
cat > "$ORLUNE_SETTINGS" <<REG
[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]
"ClientPath"="$work/client/"
"IP"="127.0.0.1"
"PORT"=dword:$(printf '%08x' "$port")
"ClientVersion"=dword:00000007
"NoticePage"="file://$top/tools/screenshots/updater/notice.html"
REG

export ASAN_OPTIONS=detect_leaks=0
export WEBKIT_DISABLE_COMPOSITING_MODE=1
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  "$1" &
  pid=$!
  sleep 6
  "$2" "$3"
  kill $pid
' _ "$build/bin/updater" "$build/bin/x_screenshot" "$out"
echo "$out"
