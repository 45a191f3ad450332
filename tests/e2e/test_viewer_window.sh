#!/usr/bin/env bash
# The viewer in a folder of its own: a window titled "Plexara" with an 800 x 600 client area at
# the screen origin showing the model, and Escape ending it with exit status 0.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo import convert
start_xvfb
make_scene 'width=800\nheight=600\nfullscreen=n\n'
start_viewer
window=$(wait_window) || fail "no window titled Plexara"
expect_geometry "$window" 800x600+0+0 "the window"

# The bundled hall fills the picture with many colours; a black or blank frame has a few. A
# busy machine may take a while over the first frames: look again for up to ten seconds.
for _ in $(seq 20); do
    sleep 0.5
    import -window "$window" "$scene/window.png"
    colours=$(convert "$scene/window.png" -format '%k' info:)
    bright=$(convert "$scene/window.png" -colorspace Gray -format '%[fx:mean]' info:)
    [ "$colours" -gt 500 ] && holds "$bright > 0.15" && break
done
[ "$colours" -gt 500 ] || fail "only $colours colours in the window"
holds "$bright > 0.15" || fail "the window is dark (mean $bright)"

escape_to_end "$window" 0 "Escape"
echo "PASS"
