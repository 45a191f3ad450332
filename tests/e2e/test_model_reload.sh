#!/usr/bin/env bash
# An opened model while the viewer runs: F5 reads a changed file again (a change made so that
# the file's stamp stays the same, which only F5 can see), the file rewritten on disk is read by
# itself (in place, by rename, and slowly in two halves: only once it is complete), and F12
# saves model-N.png pictures of the window's size beside an existing one it must not touch.
# KEEP_SCENE=1 keeps the pictures.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo import convert awk touch
start_xvfb
make_scene 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n'

# A 2 x 2 wall facing the camera (which starts on the -Y side) at x = X .. X + 2.
wall() {
    local a=$1 b=$(($1 + 2))
    printf '0\n3DFACE\n8\n0\n10\n%s\n20\n0\n30\n0\n11\n%s\n21\n0\n31\n0\n12\n%s\n22\n0\n32\n2\n13\n%s\n23\n0\n33\n2\n' \
        "$a" "$b" "$b" "$a"
}
# The model text with a wall at each x given (two digits each, so that every version of the
# same number of walls has the same length).
model_text() {
    local x
    printf '0\nSECTION\n2\nENTITIES\n'
    for x in "$@"; do wall "$x"; done
    printf '0\nENDSEC\n0\nEOF\n'
}
model="$scene/model.dxf"
model_text 11 17 >"$model"

# "LEFT RIGHT": the bright share of the window's left and right thirds, away from the frame rate
# at the top and the overlay lines at the bottom.
halves() {
    local picture="$scene/window.png"
    shot "$scene/screen.png"
    convert "$scene/screen.png" -crop "$geometry" +repage "$picture"
    echo "$(bright_fraction "$picture" 260x480+10+40) $(bright_fraction "$picture" 260x480+530+40)"
}
# "lit", "dark" or "between" for a bright share.
shade() {
    if holds "$1 > 0.02"; then echo lit; elif holds "$1 < 0.002"; then echo dark; else echo between; fi
}
# Waits (at most SECONDS) until the picture shows LEFT and RIGHT ("lit" or "dark"); WHAT names
# the step in the failure.
expect_walls() {
    local left=$1 right=$2 what=$3 limit=$((${4:-5} * 4)) got l r
    for _ in $(seq "$limit"); do
        got=$(halves)
        read -r l r <<<"$got"
        [ "$(shade "$l") $(shade "$r")" = "$left $right" ] && return 0
        sleep 0.25
    done
    fail "$what: left and right show $got, not $left and $right"
}
# Every reading again, whether it could be read or not.
reads() { grep -c -e "read $model again" -e "$model not read again" "$viewer_log" || true; }

start_viewer "$model"
window=$(TITLE='^Plexara - model\.dxf$' wait_window) || fail "no window titled after the model$(x_gone)"
geometry=$(geometry "$window")
expect_walls lit lit "at the start"

# F5: the right wall moved onto the left one, the file's time put back and its size the same.
touch -r "$model" "$scene/stamp"
model_text 11 11 >"$model"
touch -r "$scene/stamp" "$model"
sleep 1.5
expect_walls lit lit "a change the file's stamp does not show, before F5" 1
[ "$(reads)" = 0 ] || fail "read again without F5 while the stamp stayed"
press "$window" F5
expect_walls lit dark "after F5"
grep -q "read $model again: 2 faces" "$viewer_log" || fail "F5: no reading in the log"

# Rewritten in place: read by itself.
model_text 17 >"$model"
expect_walls dark lit "the file rewritten in place"

# Saved as a new file renamed over the old one.
model_text 11 17 >"$scene/model.new"
mv "$scene/model.new" "$model"
expect_walls lit lit "the file saved by rename"

# Written slowly in two halves: the first half, cut inside the second wall, is never read.
before=$(reads)
model_text 11 14 17 >"$scene/whole.dxf"
half=$(( $(wc -c <"$scene/whole.dxf") / 2 ))
head -c "$half" "$scene/whole.dxf" >"$model"
sleep 0.6
tail -c +$((half + 1)) "$scene/whole.dxf" >>"$model"
cmp -s "$scene/whole.dxf" "$model" || fail "the two halves do not make the file"
expect_walls lit lit "the file written in two halves"
sleep 2
[ "$(reads)" = $((before + 1)) ] || fail "two halves read $(( $(reads) - before )) times: $(tail -3 "$viewer_log")"
tail -1 "$viewer_log" | grep -q "again: 3 faces" || fail "two halves: $(tail -1 "$viewer_log")"

# F12, next to a picture of the same name that stays as it is.
printf 'not mine' >"$scene/model-1.png"
for n in 2 3; do
    press "$window" F12
    for _ in $(seq 40); do [ -s "$scene/model-$n.png" ] && break; sleep 0.1; done
    [ -s "$scene/model-$n.png" ] || fail "F12: no model-$n.png; $(ls "$scene")"
    sleep 0.3
    size=$(convert "$scene/model-$n.png" -format '%wx%h' info:) || fail "model-$n.png is no picture"
    [ "$size" = "800x600" ] || fail "model-$n.png is $size"
    grep -q "saved $scene/model-$n.png" "$viewer_log" || fail "F12: not said where"
done
[ "$(cat "$scene/model-1.png")" = "not mine" ] || fail "model-1.png was written over"
[ ! -e "$scene/model-4.png" ] || fail "more pictures than presses"

escape_to_end "$window" 0 "Escape"
echo "ok"
