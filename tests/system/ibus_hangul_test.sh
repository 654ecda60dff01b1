#!/usr/bin/env bash
# Korean through ibus-hangul at its defaults (its use-event-forwarding on,
# which hands back through IBus's ForwardKeyEvent every key it does not
# compose): a character name and a chat line typed in Hangul mode and ended
# with Enter reach the servers in code page 949 (input_method_session.sh).
set -euo pipefail
source "$(dirname "$0")/input_method_session.sh"
run_input_method_test "$1" ibus
