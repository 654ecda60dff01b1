#!/usr/bin/env bash
# The client on KDE's compositor, kwin_wayland, on its Xwayland: the
# picture between bars and the pointer passed on to it
# (xwayland_session.sh).
set -euo pipefail
source "$(dirname "$0")/xwayland_session.sh"
run_xwayland_display_test "$1" kde
