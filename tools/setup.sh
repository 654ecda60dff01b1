#!/usr/bin/env bash
# Installs the Debian packages that the build, the game and the tests need,
# when any is missing (the input-method tests play ibus with ibus-hangul and
# fcitx5 with fcitx5-hangul, each in a D-Bus session of dbus-run-session,
# watch it with dbus-monitor and give the focus to xmessage's window, and
# uim-byeoru through uim-xim, which needs the X core fonts, under a Korean
# locale that the test makes with localedef from locales' sources; the
# clients' tests run dbus-daemon; the Wayland test runs the client on a
# headless weston through Mesa's EGL; the desktop tests on mutter's and
# kwin_wayland's Xwayland; the replay benchmark samples with perf; the test
# command links its sanitizer build with lld).
# Sourced by play.sh and test.sh.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libgl-dev libglu1-mesa-dev libopenal-dev
  libvorbis-dev libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev libcurl4-openssl-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  fonts-nanum fonts-baekmuk fonts-dejavu-core libgl1-mesa-dri xvfb xauth xdotool python3-pyftpdlib apitrace linux-perf
  clang libclang-rt-14-dev clang-format-14 lld
  libdbus-1-dev libx11-dev libxrandr-dev ibus ibus-hangul fcitx5 fcitx5-hangul dbus-daemon dbus-bin libglib2.0-bin
  uim uim-xim uim-byeoru xfonts-base locales
  x11-utils weston libegl-mesa0 mutter xwayland kwin-wayland)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
