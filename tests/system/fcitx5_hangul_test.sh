#!/usr/bin/env bash
# Korean through fcitx5 with fcitx5-hangul at its defaults, which commits a
# syllable as it lets the next key through: a character name and a chat
# line typed in Hangul mode and ended with Enter reach the servers in code
# page 949, each syllable before the space behind it (through SDL's own
# fcitx client the space came first) (input_method_session.sh).
set -euo pipefail
source "$(dirname "$0")/input_method_session.sh"
run_input_method_test "$1" fcitx5
