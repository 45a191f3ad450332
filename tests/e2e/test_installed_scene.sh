#!/usr/bin/env bash
# The installed viewer started with nothing to open, from a folder without data/ (as from the
# desktop's menu): the bundled scene installed with it, with no question and no box, and Escape
# ends it with 0. From a folder that holds data/ it reads that one, as it always has.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools cmake xdotool xwininfo
make_folder
prefix="$scene/prefix"
cmake --install "${PLEXARA_BINARY_DIR:?}" --prefix "$prefix" >"$scene/install.txt" ||
    fail "cmake --install failed: $(cat "$scene/install.txt")"
for file in 1.dxf font.bmp init.txt brick.bmp tiles.bmp wood.jpg stone.jpg crate.jpg; do
    cmp -s "$prefix/share/plexara/data/$file" "$PLEXARA_SOURCE_DIR/data/$file" ||
        fail "share/plexara/data/$file is not the bundled one"
done
start_xvfb
root=$scene
mkdir "$root/home"

scene="$root/home" VIEWER="$prefix/bin/plexara" start_viewer
window=$(wait_window) || fail "no window for the bundled scene$(x_gone)"
sleep 1  # a few frames, and time for a box to come up
others=$(window_names | grep -vx 'Plexara' || true)
[ -z "$others" ] || fail "windows besides the viewer: $(tr '\n' '|' <<<"$others")"
expect_geometry "$window" 800x600+0+0 "the bundled scene's window"
escape_to_end "$window" 0 "Escape in the bundled scene"

# A folder with data/ of its own: its settings (a width only they have), not the bundled ones.
mkdir "$root/own"
cp -r "$PLEXARA_SOURCE_DIR/data" "$root/own/data"
sed -i 's/^width = 800$/width = 640/' "$root/own/data/init.txt"
scene="$root/own" VIEWER="$prefix/bin/plexara" start_viewer
window=$(wait_window) || fail "no window for the folder's own scene$(x_gone)"
expect_geometry "$window" 640x600+0+0 "the folder's own scene"
escape_to_end "$window" 0 "Escape in the folder's own scene"
scene=$root
echo "PASS"
