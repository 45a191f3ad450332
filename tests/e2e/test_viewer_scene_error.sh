#!/usr/bin/env bash
# A model that cannot be read ends the viewer after "Chyba pri vytvarani sceny." with status 0:
# a missing file (that box alone) and a file with a wrong start (the reader's box first).
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo
start_xvfb

make_scene 'fullscreen=n\n'
rm "$scene/data/1.dxf"
start_viewer
answer_box "ERROR" Return
expect_exit 0 "missing model"

make_scene 'fullscreen=n\n'
printf '999\nNOT A DXF\n' >"$scene/data/1.dxf"
start_viewer
answer_box "Chyba" Return
answer_box "ERROR" Return
expect_exit 0 "broken model"
echo "PASS"
