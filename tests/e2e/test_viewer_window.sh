#!/usr/bin/env bash
# The viewer in a folder of its own: a window titled "Plexara" with an 800 x 600 client area at
# the screen origin showing the model, and Escape ending it with exit status 0.
set -euo pipefail
. "$(dirname "$0")/viewer_lib.sh"
need_tools
trap cleanup EXIT
start_xvfb 1280x1024
make_scene 'width=800\nheight=600\nfullscreen=n\n'
start_viewer
window=$(wait_window) || fail "no window titled Plexara"
[ "$(geometry "$window")" = "800x600+0+0" ] || fail "client area $(geometry "$window")"
sleep 1

# The bundled hall fills the picture with many colours; a black or blank frame has a few.
import -window "$window" "$scene/window.png"
colours=$(convert "$scene/window.png" -format '%k' info:)
bright=$(convert "$scene/window.png" -colorspace Gray -format '%[fx:mean]' info:)
[ "$colours" -gt 500 ] || fail "only $colours colours in the window"
awk "BEGIN { exit !($bright > 0.15) }" || fail "the window is dark (mean $bright)"

press_until_exit "$window" Escape
expect_exit 0 "Escape"
echo "PASS"
