#!/usr/bin/env bash
# Korean through uim with byeoru over its XIM bridge (uim-xim, XMODIFIERS
# @im=uim), under a ko_KR.UTF-8 locale of the test's own: a character name
# typed in Hangul mode across a focus loss and a chat line ended with Enter
# reach the servers in code page 949, the last syllable before the Enter
# behind it; with the bridge stopped while a syllable is shown, the
# syllable stays, the keys type Latin and the game draws on, and Hangul is
# back once it runs again (input_method_session.sh).
set -euo pipefail
source "$(dirname "$0")/input_method_session.sh"
run_input_method_test "$1" uim
