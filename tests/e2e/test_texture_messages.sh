#!/usr/bin/env bash
# Layer textures that cannot be made: a missing BMP, a missing JPEG and a corrupt JPEG each give
# their boxes in slot order, the layers are white, and the viewer keeps running (exit status 0
# after Escape).
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo jq
start_xvfb
make_scene 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n'
write_model gone_bmp gone_jpg broken_jpg
printf '\377\330\377\340 not a JPEG' >"$scene/data/broken.jpg"

# What the viewer would show, read by the inspector: every text in order, the failed layers
# white and untextured, the scene still good.
if have_program PLEXARA_INSPECT; then
    report=$("$PLEXARA_INSPECT" "$scene" 2>/dev/null) || fail "plexara-inspect failed"
    texts=$(jq -r '.messages[] | .text + " | " + .caption' <<<"$report")
    expected=$(printf '%s\n' \
        "Chyba načítania obrázka. | data/gone.bmp" "Nenajdena textura | gone.bmp" \
        "Unable to load JPG File! | Error" "Chyba načítania obrázka. | data/gone.jpg" \
        "Nenajdena textura | gone.jpg" \
        "Chyba načítania obrázka. | data/broken.jpg" "Nenajdena textura | broken.jpg")
    [ "$texts" = "$expected" ] || fail "messages: $texts"
    [ "$(jq '.sceneError' <<<"$report")" = false ] || fail "a texture failure set sceneError"
    white=$(jq '[.layers[] | select(.textured == false and .colour == [1,1,1,1])] | length' <<<"$report")
    [ "$white" = 3 ] || fail "$white white layers, expected 3"
fi

# The viewer itself: the same boxes, answered one by one in this order.
start_viewer

answer_box "data/gone.bmp"       # Chyba načítania obrázka.
answer_box "gone.bmp"            # Nenajdena textura
answer_box "Error"               # Unable to load JPG File!
answer_box "data/gone.jpg"
answer_box "gone.jpg"
answer_box "data/broken.jpg"
answer_box "broken.jpg"
window=$(wait_window) || fail "no window after the boxes"
sleep 0.5
kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer ended"
grep -qi jpeg "$scene/stderr.txt" || fail "libjpeg's message missing on standard error"

escape_to_end "$window" 0 "Escape"
echo "ok"
