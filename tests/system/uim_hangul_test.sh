#!/usr/bin/env bash
# Korean through uim with byeoru over its XIM bridge (uim-xim, XMODIFIERS
# @im=uim), under a ko_KR.UTF-8 locale of the test's own: a character name
# and a chat line typed in Hangul mode and ended with Enter reach the
# servers in code page 949, the last syllable before the Enter behind it,
# and a syllable shown when the window loses the focus stays in the line
# (input_method_session.sh).
set -euo pipefail
source "$(dirname "$0")/input_method_session.sh"
run_input_method_test "$1" uim
