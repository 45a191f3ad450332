#!/usr/bin/env bash
# F1 builds a new window in the other display mode: on an 800 x 600 screen from full-screen to a
# window and back without a box, where one Escape ends it; on a larger screen the switch to
# full-screen is tried (the mode boxes show it) and, accepted in a window, goes on; declined, the program ends with status 0.
set -euo pipefail
. "$(dirname "$0")/viewer_lib.sh"
need_tools
trap cleanup EXIT

start_xvfb 800x600
make_scene 'fullscreen=y\n'
start_viewer
first=$(wait_window) || fail "no full-screen window"
[ "$(geometry "$first")" = "800x600+0+0" ] || fail "full-screen window $(geometry "$first")"
second=$(press_until_new_window "$first" F1) || fail "no new window after F1"
third=$(press_until_new_window "$second" F1 "$first") || fail "no new window after the second F1"
no_box "Chyba pri inicializacii grafickeho rezimu"
no_box "Chyba"
# One Escape, sent once: a key given to the full-screen window made again must not be lost,
# even while its first frames are slow.
press "$third" Escape
expect_exit 0 "Escape after two switches"
kill "$xvfb_pid"; xvfb_pid=""; rm -rf "$scene"

start_xvfb 1280x1024
make_scene 'fullscreen=n\n'
start_viewer
first=$(wait_window) || fail "no window"
press_until_box "$first" F1 "Chyba pri inicializacii grafickeho rezimu" || fail "F1 tried no mode"
answer_box "Chyba pri inicializacii grafickeho rezimu" Return
answer_box "Chyba" Return
second=$(wait_window "$first") || fail "no new window after F1 and Yes"
[ "$(geometry "$second")" = "800x600+0+0" ] || fail "window after F1 $(geometry "$second")"
press_until_box "$second" F1 "Chyba pri inicializacii grafickeho rezimu" || fail "F1 tried no mode"
answer_box "Chyba pri inicializacii grafickeho rezimu" Return
answer_box "Chyba" Escape
answer_box "ERROR" Return
expect_exit 0 "declined after F1"
echo "PASS"
