#!/usr/bin/env bash
# Files dropped on the running viewer's window from the desktop (the X drag-and-drop protocol):
# a model opens in place of the one shown, titled after it; a folder keeps the model and says
# why; dropped on the scene's window, a model opens in the scene's place.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo cc
start_xvfb
make_scene 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n'
mkdir -p "$scene/models/a folder"
cp "$scene/data/1.dxf" "$scene/models/hall.dxf"
NEAR=1 write_model 0
mv "$scene/data/1.dxf" "$scene/models/small one.dxf"
cp "$scene/models/hall.dxf" "$scene/data/1.dxf"

start_viewer "$scene/models/hall.dxf"
window=$(TITLE='^Plexara - hall\.dxf$' wait_window) || fail "no window for hall.dxf$(x_gone)"
send_drop "$window" "$scene/models/small one.dxf"
TITLE='^Plexara - small one\.dxf$' TENTHS=50 wait_window >/dev/null ||
    fail "the dropped model's title did not come: $(window_names | sort -u | tr '\n' '|')"

send_drop "$window" "$scene/models/a folder"
for _ in $(seq 50); do grep -q "a folder: Is a directory" "$viewer_log" && break; sleep 0.1; done
grep -q "plexara: Cannot open $scene/models/a folder: Is a directory" "$viewer_log" ||
    fail "a folder dropped: no reason given"
TITLE='^Plexara - small one\.dxf$' TENTHS=10 wait_window >/dev/null || fail "a folder dropped: the model went"
escape_to_end "$window" 0 "Escape after the drops"

# On the scene's window: made anew for the model, as a start with it would have made it.
start_viewer
window=$(wait_window) || fail "no scene window$(x_gone)"
send_drop "$window" "$scene/models/small one.dxf"
window=$(TITLE='^Plexara - small one\.dxf$' TENTHS=100 wait_window) ||
    fail "a model dropped on the scene did not open: $(window_names | sort -u | tr '\n' '|')"
escape_to_end "$window" 0 "Escape after the drop on the scene"
echo "ok"
