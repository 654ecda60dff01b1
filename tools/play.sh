#!/usr/bin/env bash
# Installs what is missing, builds the game, writes the sample data, starts
# the local login and game servers on two free ports and the client against
# them. The servers are stopped when the client ends or on Ctrl-C.
# Extra arguments go to the client.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORLUNE_TESTS=OFF -DORLUNE_BENCH=OFF
cmake --build "$top/build/release" --target client local_servers sample_data
bin="$top/build/release/bin"
game="$top/build/release/game"
mkdir -p "$game/Data"
"$bin/sample_data" "$game/Data"

ports="$game/servers.ports"
rm -f "$ports"
"$bin/local_servers" --accounts "$top/tools/local_servers/accounts.txt" --log "$game/servers.log" > "$ports" &
servers=$!
stop_servers() {
  if kill -0 "$servers" 2> /dev/null; then
    kill -TERM "$servers" 2> /dev/null || true
    wait "$servers" 2> /dev/null || true
  fi
}
trap stop_servers EXIT
trap 'exit 130' INT TERM

login_port=""
for _ in $(seq 100); do
  login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$ports")
  [ -n "$login_port" ] && break
  kill -0 "$servers" 2> /dev/null || break
  sleep 0.1
done
if [ -z "$login_port" ]; then
  echo "play.sh: the local servers did not start (see $game/servers.log)" >&2
  exit 1
fi
echo "play.sh: servers on $(cat "$ports"); log in $game/servers.log"

cd "$game"
"$bin/client" -start -ip:127.0.0.1 "-port:$login_port" "$@"
