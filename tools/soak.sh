#!/usr/bin/env bash
# A long busy session of the release client against the local servers, on a
# virtual X display of its own: the sample account logged in, then for
# MINUTES (40 by default) a play drawn from SEED (1 by default) of walks
# (some into the cells to the east), fights at the wolves by the start
# point, skills, potions, the game windows, chat lines (three or four a
# minute) and the helper's trade, as a player's hands would make them.
# Prints the client's resident memory once a minute from its first in the
# world, then the growth a minute after the first 5 minutes (a
# least-squares line through minutes 5 to the end) and the chat lines the
# servers delivered.
#   tools/soak.sh [MINUTES [SEED]]
# BUILD is the build folder (build/release, configured and built here unless
# NO_BUILD=1; BUILD_TYPE=RelWithDebInfo for a heap profile's stacks), JOBS
# its parallel jobs (3), WORK the folder for the data, the settings and the
# logs (a new temporary one, kept and named at the end). CLIENT_WRAPPER runs
# the client under another program, for example
#   CLIENT_WRAPPER="heaptrack -o /tmp/soak.heaptrack" tools/soak.sh 15
# and the memory printed is still the client's own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# ---- Inside the virtual display ----
if [ "${1:-}" = --under-x ]; then
  bin=$2 work=$3 minutes=$4 seed=$5 login_port=$6
  log=$work/servers.log
  . "$top/tools/local_servers/log_in.sh"
  cd "$work/game"
  # shellcheck disable=SC2086 # the wrapper is a command line
  ${CLIENT_WRAPPER:-} "$bin/client" -start -ip:127.0.0.1 "-port:$login_port" > "$work/client.log" 2>&1 &
  started=$!

  # The client itself, also when a wrapper started it: the first
  # descendant that runs the client's program.
  client_pid() {
    local pid=$1 child found
    [ "$(readlink "/proc/$pid/exe" 2> /dev/null)" = "$program" ] && { echo "$pid"; return 0; }
    for child in $(ps -o pid= --ppid "$pid" 2> /dev/null); do
      found=$(client_pid "$child") && { echo "$found"; return 0; }
    done
    return 1
  }
  rss_kib() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$client/status" 2> /dev/null; }
  ended() {
    echo "soak: the client ended after $(($(date +%s) - world_since)) s in the world; its log is $work/client.log" >&2
    exit 1
  }

  client="" program=$(realpath "$bin/client")
  for _ in $(seq 100); do client=$(client_pid "$started") && break; sleep 0.1; done
  [ -n "$client" ] || { echo "soak: the client did not start" >&2; exit 1; }
  log_in_as_tester "$log"
  sleep 5  # the world's first frames
  world_since=$(date +%s)

  RANDOM=$seed
  pick() { echo $(($1 + RANDOM % ($2 - $1 + 1))); }
  key() { xdotool key --delay 80 "$@"; }
  words=(hello soak walk wolf 선물 파티 bank vendor 안녕 "long line of text for the chat list" 12345)
  line() {  # a line typed into the chat line and sent
    key Return
    xdotool type --delay 90 "$1"
    key Return
  }
  say() { line "$1 ${words[RANDOM % ${#words[@]}]} ${words[RANDOM % ${#words[@]}]}"; }
  # The helper's trade: a line holding "거래" brings its request, Enter
  # accepts it, and Escape ends the trade once the servers have opened it.
  # Escape is pressed for nothing else: with no window open it opens the
  # exit window, which the next click in the middle would answer.
  trade() {
    local opened
    opened=$(grep -c 'trade with the helper' "$log" || true)
    say "soak $1 거래"
    sleep 1
    key Return
    for _ in $(seq 30); do
      if [ "$(grep -c 'trade with the helper' "$log" || true)" -gt "$opened" ]; then
        key Escape
        return
      fi
      sleep 0.1
    done
  }
  # From the start point (the camera as it came, for no step turns or
  # zooms it) the wolf the warrior fights stands up and left of the player,
  # alive about half the time: the pointer rests on it (the hover pick
  # comes with a frame), a click walks up to it and strikes, a skill
  # follows; three tries.
  fight() {
    line /hango
    for _ in 1 2 3; do
      xdotool mousemove "$(pick 314 328)" "$(pick 186 200)"
      sleep 0.3
      xdotool click 1
      sleep 2
    done
    key "F$(pick 1 2)"
    xdotool click 3
  }
  # A walk into the cells to the east, and back.
  journey() {
    for _ in 1 2 3 4; do
      xdotool mousemove 700 "$(pick 150 250)" click 1
      sleep 1.5
    done
    line /hango
  }
  # One thing a player does, drawn from the seed. True for a chat line sent.
  step() {
    local r=$((RANDOM % 100)) said=$1
    if ((r < 24)); then
      xdotool mousemove "$(pick 250 550)" "$(pick 200 420)" click 1
    elif ((r < 40)); then
      fight
    elif ((r < 44)); then
      journey
    elif ((r < 56)); then
      key "$(echo c i s p o h | cut -d' ' -f"$(pick 1 6)")"
    elif ((r < 82)); then
      say "soak $said"
      return 0
    elif ((r < 84)); then
      trade "$said"
      return 0
    elif ((r < 89)); then
      key "$(pick 1 3)"  # a potion or scroll of the inventory
    else
      line /hango
    fi
    return 1
  }

  chat_lines() { grep -c ' chat "' "$log" || true; }
  lines=0 minute=0
  samples=()
  while :; do
    if (($(date +%s) >= world_since + minute * 60)); then
      kib=$(rss_kib) || true
      [ -n "$kib" ] || ended
      samples+=("$minute $kib")
      printf 'minute %3d  rss %7d KiB (%5.1f MB)  chat lines %d\n' "$minute" "$kib" \
        "$(awk -v k="$kib" 'BEGIN { print k * 1024 / 1e6 }')" "$(chat_lines)"
      ((minute < minutes)) || break
      minute=$((minute + 1))
    fi
    if step "$lines"; then lines=$((lines + 1)); fi
    sleep 0.$(pick 6 9)
  done
  printf '%s\n' "${samples[@]}" | awk '$1 >= 5 { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
    END { if (n > 1) printf "growth after minute 5: %.1f KiB a minute\n", (n * sxy - sx * sy) / (n * sxx - sx * sx) }'
  echo "chat lines delivered: $(chat_lines)"
  kill -TERM "$client" 2> /dev/null || true
  for _ in $(seq 300); do kill -0 "$started" 2> /dev/null || break; sleep 0.1; done
  exit 0
fi

# ---- Outside: the build, the data, the servers and the display ----
minutes=${1:-40} seed=${2:-1}
build=${BUILD:-$top/build/release}
if [ "${NO_BUILD:-0}" != 1 ]; then
  "$top/tools/setup.sh"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DORLUNE_TESTS=OFF \
    -DORLUNE_BENCH=OFF > /dev/null
  cmake --build "$build" -j "${JOBS:-3}" --target client local_servers sample_data > /dev/null
fi
bin=$(cd "$build/bin" && pwd)
work=${WORK:-$(mktemp -d "${TMPDIR:-/tmp}/soak.XXXXXX")}
work=$(mkdir -p "$work/game" && cd "$work" && pwd)
[ -d "$work/game/Data" ] || "$bin/sample_data" "$work/game/Data" > /dev/null
export ORLUNE_SETTINGS="$work/settings.reg"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n"Graphic"=dword:00000001\n"HomePage"=""\n' \
  > "$ORLUNE_SETTINGS"
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null

rm -f "$work/ports" "$work/servers.log"
"$bin/local_servers" --accounts "$top/tools/local_servers/accounts.txt" --log "$work/servers.log" \
  --time-limit $((minutes * 60 + 600)) > "$work/ports" &
servers=$!
trap 'kill -TERM "$servers" 2> /dev/null || true' EXIT
for _ in $(seq 100); do grep -q '^login_port=' "$work/ports" 2> /dev/null && break; sleep 0.1; done
login_port=$(sed -n 's/^login_port=\([0-9]*\) .*/\1/p' "$work/ports")
[ -n "$login_port" ] || { echo "soak: the local servers did not start" >&2; exit 1; }

echo "soak: $minutes minutes, seed $seed, $bin/client; logs in $work"
xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp -noreset" \
  "$0" --under-x "$bin" "$work" "$minutes" "$seed" "$login_port"
