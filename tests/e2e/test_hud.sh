#!/usr/bin/env bash
# The running viewer's heads-up display: the frame rate top left, the help panel while H is
# held, Ctrl+L switching the panel to Slovak, and Escape ending the program with 0.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool import convert
start_xvfb
make_scene 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n'
write_model brick_bmp
start_viewer
window=$(wait_window) || fail "no window"
sleep 1

# Overlay cells (column c, row r) in screen pixels: x = 11 c, y from the top = 16 r.
shot "$scene/plain.png"
fps=$(bright_fraction "$scene/plain.png" 88x16+0+0)
panel=$(bright_fraction "$scene/plain.png" 400x128+88+48)
holds "$fps > 0.05" || fail "no frame rate top left ($fps)"
holds "$panel < 0.01" || fail "panel without H ($panel)"

# Row 8 past the end of the English "N - on/off ..." line (columns 48 to 63); row 5 past
# "Controls:" (columns 20 to 27). Only the Slovak lines reach there.
panel_shot() {
    xdotool keydown --window "$window" h
    sleep 0.7
    shot "$1"
    xdotool keyup --window "$window" h
    sleep 0.3
}
panel_shot "$scene/english.png"
panel=$(bright_fraction "$scene/english.png" 400x128+88+48)
tail8=$(bright_fraction "$scene/english.png" 176x16+528+128)
tail5=$(bright_fraction "$scene/english.png" 88x16+220+80)
holds "$panel > 0.05" || fail "no panel with H held ($panel)"
holds "$tail8 < 0.01 && $tail5 < 0.01" || fail "English lines too long ($tail8 $tail5)"

press "$window" ctrl+l
sleep 0.3
panel_shot "$scene/slovak.png"
tail8=$(bright_fraction "$scene/slovak.png" 176x16+528+128)
tail5=$(bright_fraction "$scene/slovak.png" 88x16+220+80)
holds "$tail8 > 0.05 && $tail5 > 0.05" || fail "no Slovak panel after Ctrl+L ($tail8 $tail5)"

shot "$scene/released.png"
panel=$(bright_fraction "$scene/released.png" 400x128+88+48)
holds "$panel < 0.01" || fail "panel stays after H is released ($panel)"

escape_to_end "$window" 0 "Escape"
echo "ok"
