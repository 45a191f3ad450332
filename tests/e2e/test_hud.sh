#!/usr/bin/env bash
# The running viewer's heads-up display: the frame rate top left, the help panel while H is
# held, Ctrl+L switching the panel to Slovak, and Escape ending the program with 0.
set -euo pipefail
. "$(dirname "$0")/hud_lib.sh"
need_viewer
trap cleanup EXIT
start_xvfb
make_scene brick_bmp
cp "$PLEXARA_SOURCE_DIR/data/brick.bmp" "$scene/data/"
start_viewer
window=$(wait_window) || fail "no window"
sleep 1

# Overlay cells (column c, row r) in screen pixels: x = 11 c, y from the top = 16 r.
shot "$scene/plain.png"
fps=$(bright_fraction "$scene/plain.png" 88x16+0+0)
panel=$(bright_fraction "$scene/plain.png" 400x128+88+48)
awk "BEGIN { exit !($fps > 0.05) }" || fail "no frame rate top left ($fps)"
awk "BEGIN { exit !($panel < 0.01) }" || fail "panel without H ($panel)"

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
awk "BEGIN { exit !($panel > 0.05) }" || fail "no panel with H held ($panel)"
awk "BEGIN { exit !($tail8 < 0.01 && $tail5 < 0.01) }" || fail "English lines too long ($tail8 $tail5)"

xdotool key --window "$window" ctrl+l
sleep 0.3
panel_shot "$scene/slovak.png"
tail8=$(bright_fraction "$scene/slovak.png" 176x16+528+128)
tail5=$(bright_fraction "$scene/slovak.png" 88x16+220+80)
awk "BEGIN { exit !($tail8 > 0.05 && $tail5 > 0.05) }" || fail "no Slovak panel after Ctrl+L ($tail8 $tail5)"

shot "$scene/released.png"
panel=$(bright_fraction "$scene/released.png" 400x128+88+48)
awk "BEGIN { exit !($panel < 0.01) }" || fail "panel stays after H is released ($panel)"

xdotool key --window "$window" Escape 2>/dev/null || true  # the window may be gone before the key-up
status=0
wait "$viewer_pid" || status=$?
viewer_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "ok"
