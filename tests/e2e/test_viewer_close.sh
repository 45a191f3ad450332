#!/usr/bin/env bash
# Closing the window (the window manager's close request) ends the viewer with exit status 0.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo
start_xvfb
make_scene 'fullscreen=n\n'

start_viewer
window=$(wait_window) || fail "no window titled Plexara"
sleep 0.5
send_close "$window"
expect_exit 0 "close request"
echo "PASS"
