#!/usr/bin/env bash
# F1 builds a new window in the other display mode: on an 800 x 600 screen from full-screen to a
# window and back without a box, where one Escape ends it; on a larger screen the switch to
# full-screen is tried (the mode boxes show it) and, accepted in a window, goes on; declined, the program ends with status 0.
# An opened model fills the screen at the desktop's size, with no mode change and no box.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo
start_xvfb 800x600
make_scene 'fullscreen=y\n'
start_viewer
first=$(wait_window) || fail "no full-screen window"
expect_geometry "$first" 800x600+0+0 "full-screen window"
press "$first" F1
second=$(wait_window "$first") || fail "no new window after F1"
press "$second" F1
third=$(wait_window "$second" "$first") || fail "no new window after the second F1"
no_box "Chyba pri inicializacii grafickeho rezimu"
no_box "Chyba"
# A key given to the full-screen window made again must not be lost, even while its first
# frames are slow.
press "$third" Escape
expect_exit 0 "Escape after two switches"

start_xvfb
make_scene 'fullscreen=n\n'
start_viewer
first=$(wait_window) || fail "no window"
press "$first" F1
wait_box "Chyba pri inicializacii grafickeho rezimu" >/dev/null || fail "F1 tried no mode"
answer_box "Chyba pri inicializacii grafickeho rezimu" Return
answer_box "Chyba" Return
second=$(wait_window "$first") || fail "no new window after F1 and Yes"
expect_geometry "$second" 800x600+0+0 "window after F1"
press "$second" F1
wait_box "Chyba pri inicializacii grafickeho rezimu" >/dev/null || fail "F1 tried no mode"
answer_box "Chyba pri inicializacii grafickeho rezimu" Return
answer_box "Chyba" Escape
answer_box "ERROR" Return
expect_exit 0 "declined after F1"

make_scene 'fullscreen=n\n'
NEAR=1 write_model A
mv "$scene/data/1.dxf" "$scene/house.dxf"
TITLE='^Plexara - house.dxf$'
start_viewer house.dxf
first=$(TITLE=$TITLE wait_window) || fail "no window for the opened model"
press "$first" F1
second=$(TITLE=$TITLE wait_window "$first") || fail "no full-screen window for the opened model"
expect_geometry "$second" 1280x1024+0+0 "the opened model's full screen"
no_box "Chyba pri inicializacii grafickeho rezimu"
press "$second" F1
third=$(TITLE=$TITLE wait_window "$first" "$second") || fail "no window after the second F1"
expect_geometry "$third" 800x600+0+0 "the opened model's window after F1"
press "$third" Escape
expect_exit 0 "Escape in the opened model"
echo "PASS"
