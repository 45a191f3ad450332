#!/usr/bin/env bash
# What a new user sees: a fresh clone of the committed tree, the README's run command on a
# private X display, and the bundled scene in a window titled "Plexara" — textured, with the
# frame rate top left, no message box — until Escape ends it with exit status 0.
# The clone builds once (scripts/build, as the user's would); set FIRST_RUN_WAIT to give a slow
# machine longer than 240 s for it.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_tools git xdotool xwininfo import convert identify
source_dir="${PLEXARA_SOURCE_DIR:?}"
git -C "$source_dir" rev-parse HEAD >/dev/null 2>&1 || skip "$source_dir is no git repository"
make_folder
clone="$scene/plexara"

commit=$(git -C "$source_dir" rev-parse HEAD)
git clone -q "$source_dir" "$clone" || fail "git clone"
if [ "$(git -C "$clone" rev-parse HEAD)" != "$commit" ]; then
    git -C "$clone" checkout -q "$commit" || fail "commit $commit not in the clone"
fi

start_xvfb
# scripts/run builds before it becomes the viewer: it runs in a process group of its own, so
# that a build still going at the end is stopped too. Its output ends any failure message.
viewer_group=1
viewer_log="$scene/run.txt"
(cd "$clone" && exec setsid scripts/run >"$viewer_log" 2>&1) &
viewer_pid=$!
window=$(TENTHS=$(( ${FIRST_RUN_WAIT:-240} * 10 )) wait_window) ||
    fail "no window \"Plexara\" within ${FIRST_RUN_WAIT:-240} s (or scripts/run ended)"
sleep 1.5  # a few frames, the frame rate measured

others=$(window_names | grep -vx 'Plexara' || true)
[ -z "$others" ] || fail "windows besides the viewer: $(tr '\n' '|' <<<"$others")"

import -window "$window" "$scene/first.png"
size=$(identify -format '%wx%h' "$scene/first.png")
[ "$size" = 800x600 ] || fail "window is $size, the bundled settings say 800x600"

# Colour families of the bundled textures, as fractions of the window: the red and the cream
# floor tiles (red also the brick walls), the wood and the grey stone pillars.
families=$(convert "$scene/first.png" -depth 8 -format %c histogram:info:- | awk '
    {
        n = $1; sub(":", "", n); s = $2; gsub(/[()]/, "", s); split(s, c, ",")
        r = c[1]; g = c[2]; b = c[3]; total += n
        mx = r; if (g > mx) mx = g; if (b > mx) mx = b
        mn = r; if (g < mn) mn = g; if (b < mn) mn = b
        if (r >= 90 && g < 0.6 * r && b < 0.5 * r) red += n
        else if (mn >= 170 && mx - mn <= 50) cream += n
        else if (r > g && g > b && r >= 70 && r - b >= 50) brown += n
        else if (mx - mn <= 25 && mn >= 70 && mx <= 200) grey += n
    }
    END { printf "%.4f %.4f %.4f %.4f", red / total, cream / total, brown / total, grey / total }')
read -r red cream brown grey <<<"$families"
echo "colour families: red $red, cream $cream, brown $brown, grey $grey"
holds "$red > 0.03 && $cream > 0.03 && $brown > 0.03 && $grey > 0.03" ||
    fail "texture colours missing (red $red, cream $cream, brown $brown, grey $grey)"

# The frame rate: white letters in the top-left cells, over the dark ceiling.
white=$(convert "$scene/first.png" -crop 60x16+0+0 +repage -depth 8 -format %c histogram:info:- |
    awk '{ n = $1; sub(":", "", n); s = $2; gsub(/[()]/, "", s); split(s, c, ",")
           if (c[1] >= 220 && c[2] >= 220 && c[3] >= 220) w += n } END { print w + 0 }')
[ "$white" -ge 20 ] || fail "no frame rate top left ($white white pixels)"

escape_to_end "$window" 0 "Escape"
echo "ok"
