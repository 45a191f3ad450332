#!/usr/bin/env bash
# Files dropped in plexara-render's script: a model dropped on an opened model's window or on the
# scene's opens in its place (the --out picture shows it); a folder or a file that is no DXF keeps
# what was shown, saying why (the overlay for a model, a box for the scene, as the scene does).
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA_RENDER
need_tools convert compare awk
start_xvfb
make_scene 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n'

# A 2 x 2 wall facing the camera at x = X .. X + 2, and a model of walls at the x given.
wall() {
    local a=$1 b=$(($1 + 2))
    printf '0\n3DFACE\n8\n0\n10\n%s\n20\n0\n30\n0\n11\n%s\n21\n0\n31\n0\n12\n%s\n22\n0\n32\n2\n13\n%s\n23\n0\n33\n2\n' \
        "$a" "$b" "$b" "$a"
}
model_text() {
    local x
    printf '0\nSECTION\n2\nENTITIES\n'
    for x in "$@"; do wall "$x"; done
    printf '0\nENDSEC\n0\nEOF\n'
}
mkdir -p "$scene/models/a folder"
model_text 11 17 >"$scene/models/pair.dxf"
model_text 11 >"$scene/models/one wall.dxf"
cp "$PLEXARA_SOURCE_DIR/packaging/icons/plexara-48.png" "$scene/models/picture.png"

# Renders 3 frames of TARGET with the script text, from the scene folder (which the script's
# paths are relative to); the picture in $scene/out.png, the standard error in
# $scene/render-stderr.txt.
render() {
    printf '%b' "$2" >"$scene/input.txt"
    (cd "$scene" && exec "$PLEXARA_RENDER" --frames 3 --input "$scene/input.txt" --out "$scene/out.png" "$1") \
        >/dev/null 2>"$scene/render-stderr.txt" || fail "plexara-render $1: $(cat "$scene/render-stderr.txt")"
}
# "LEFT RIGHT OVERLAY": the bright share of the picture's left and right thirds, and of the
# bottom line of the overlay.
measure() {
    echo "$(bright_fraction "$1" 260x480+10+40) $(bright_fraction "$1" 260x480+530+40)" \
        "$(bright_fraction "$1" 500x16+0+576)"
}
expect_picture() {
    local want=$1 what=$2 l r o got
    read -r l r o <<<"$(measure "$scene/out.png")"
    got="$(holds "$l > 0.02" && echo lit || echo dark) $(holds "$r > 0.02" && echo lit || echo dark)"
    [ "$got" = "$want" ] || fail "$what: left and right $got ($l $r), not $want"
}

# The pair, then the one wall dropped on it at frame 1 (its name holds a blank): the wall alone,
# framed anew in the middle of the picture, so both thirds show it.
render "$scene/models/pair.dxf" ''
expect_picture "lit lit" "the pair"
cp "$scene/out.png" "$scene/pair.png"
render "$scene/models/pair.dxf" '1 drop models/one wall.dxf\n'
read -r l r o <<<"$(measure "$scene/out.png")"
holds "$l > 0.1 && $r > 0.1" || fail "the wall dropped is not framed across the picture ($l $r)"
cp "$scene/out.png" "$scene/dropped.png"
differ=$(compare -metric AE "$scene/pair.png" "$scene/dropped.png" null: 2>&1 || true)
holds "$differ > 10000" || fail "the dropped file's picture is the pair's ($differ pixels differ)"

# What cannot be read keeps the pair and says why, on standard error and in the overlay.
for dropped in "models/a folder" models/picture.png models/missing.dxf; do
    render "$scene/models/pair.dxf" "1 drop $dropped\n"
    grep -q "plexara: Cannot \(open\|read\) $scene/$dropped: " "$scene/render-stderr.txt" ||
        fail "$dropped: no reason: $(cat "$scene/render-stderr.txt")"
    expect_picture "lit lit" "$dropped dropped on the pair"
    read -r l r o <<<"$(measure "$scene/out.png")"
    holds "$o > 0.02" || fail "$dropped: no overlay line ($o)"
    grep -q '"caption"' "$scene/render-stderr.txt" && fail "$dropped: a box for an opened model"
done

# On the scene: a folder is told in a box and the scene's picture stays exactly as it is; a
# model opens in the scene's place.
render "$scene" ''
cp "$scene/out.png" "$scene/scene.png"
render "$scene" '1 drop models/a folder\n'
grep -qF "{\"text\":\"Cannot open $scene/models/a folder: Is a directory\",\"caption\":\"Error\"" \
    "$scene/render-stderr.txt" || fail "the scene: no box for a folder: $(cat "$scene/render-stderr.txt")"
differ=$(compare -metric AE "$scene/scene.png" "$scene/out.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the scene changed under a folder dropped on it ($differ pixels)"
render "$scene" '1 drop models/pair.dxf\n'
cmp -s "$scene/out.png" "$scene/scene.png" && fail "the scene stayed with a model dropped on it"
expect_picture "lit lit" "the pair dropped on the scene"
echo "ok"
