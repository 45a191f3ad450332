#!/usr/bin/env bash
# A message box does not outlive the viewer: the box SDL draws in a child process of its own
# goes when the viewer is killed while the box is open, by SIGKILL as well as by SIGTERM; and
# SIGTERM and SIGINT end a viewer that waits on a box at once.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xwininfo
start_xvfb

for signal in KILL TERM INT; do
    make_scene -  # no init.txt: the start-up question
    start_viewer
    box=$(wait_box "Start FullScreen?") || fail "no start-up question"
    kill -s "$signal" "$viewer_pid"
    expect_exit $((128 + $(kill -l "$signal"))) "SIG$signal while the box is open" 5
    wait_gone "$box" 5 || fail "the box outlived the viewer killed by SIG$signal"
    [ -z "$(pgrep -f "^$PLEXARA\$" || true)" ] || fail "a viewer process outlived SIG$signal"
done
echo "PASS"
