#!/usr/bin/env bash
# plexara-render follows the camera frame by frame: moves and turns by keys scaled by the
# stepped clock, turns by the scripted pointer, the toggles, the PNG of the last frame, the
# boxes as JSON lines on standard error, and its exit statuses.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA_RENDER
need_tools convert
start_xvfb
make_scene 'fullscreen=n\n'

# Runs plexara-render with FPS and FRAMES on the script text; the trace goes to $trace.
render() {
    local fps=$1 frames=$2
    printf '%b' "$3" >"$scene/input.txt"
    trace="$scene/trace.txt"
    "$PLEXARA_RENDER" --fps "$fps" --frames "$frames" --input "$scene/input.txt" --trace "$scene" \
        >"$trace" 2>"$scene/render-stderr.txt" || fail "plexara-render failed: $(cat "$scene/render-stderr.txt")"
}

# The numbers of a field of frame N's trace line: "x y z" of an array, or a single value.
field() {
    sed -n "$(( $1 + 1 ))p" "$trace" | grep -o "\"$2\":\(\[[^]]*\]\|[^,}]*\)" | head -1 |
        sed 's/^"[^"]*"://; s/[][]//g; s/,/ /g'
}

# Fails unless the numbers of field NAME of frame N are within 1e-5 of the expected ones.
expect_field() {
    local frame=$1 name=$2 expected=$3 what=$4 got
    got=$(field "$frame" "$name")
    awk -v got="$got" -v want="$expected" 'BEGIN {
        n = split(got, g, " "); m = split(want, w, " "); if (n != m) exit 1
        for (i = 1; i <= n; i++) { d = g[i] - w[i]; if (d < -1e-5 || d > 1e-5) exit 1 }
    }' || fail "$what: frame $frame $name is [$got], not [$expected]"
}

# Motion: the first frame steers with 200 frames a second, later ones with the stepped rate.
render 100 3 '0 keydown UP\n'
expect_field 0 position "1 0.5 -0.025" "up, first frame"
expect_field 1 position "1 0.5 -0.075" "up at 100 fps"
expect_field 2 position "1 0.5 -0.125" "up at 100 fps"
expect_field 1 fps "100" "stepped clock"
render 100 2 '1 keydown SHIFT\n1 keydown UP\n'
expect_field 1 position "1 0.5 -0.01" "shift and up"
render 100 2 '1 keydown DOWN\n'
expect_field 1 position "1 0.5 0.05" "down"
render 50 2 '1 lbuttondown\n'
expect_field 1 position "1 0.5 -0.1" "left button at 50 fps"
render 100 2 '1 keydown UP\n1 rbuttondown\n'
expect_field 1 position "1 0.5 0" "up and right button"
render 100 5 '0 keydown UP\n3 keydown R\n'
expect_field 3 position "1 0.5 -0.05" "reset, then up"

# Turning by the pointer (offsets from the centre 400, 300) and by keys at 10 fps.
render 60 2 '1 pointer 420 300\n'
expect_field 1 direction "0.099504 0 -0.995037" "pointer right"
expect_field 1 cursor "420 299" "overlay cursor"
expect_field 0 cursor "400 299" "overlay cursor at the centre"
render 60 2 '1 pointer 400 320\n'
expect_field 1 direction "0 -0.099504 -0.995037" "pointer down"
for keys in "RIGHT" "RIGHT LEFT"; do
    script=""
    for key in $keys; do script+="1 keydown $key\n"; done
    render 10 2 "$script"
    expect_field 1 direction "0.14834 0 -0.988936" "$keys"
done
render 10 2 '1 keydown PRIOR\n'
expect_field 1 direction "0 -0.14834 -0.988936" "page up"
render 10 2 '1 keydown PRIOR\n1 keydown NEXT\n'
expect_field 1 direction "0 0.14834 -0.988936" "page up and page down"

# Toggles act once per key-down; Ctrl+L switches the language and leaves the lighting.
render 60 3 '1 keydown L\n1 keydown P\n2 keydown N\n'
[ "$(field 1 lighting) $(field 1 wireframe) $(field 1 showNormals)" = "true true false" ] ||
    fail "toggles at frame 1: $(sed -n 2p "$trace")"
[ "$(field 2 lighting) $(field 2 wireframe) $(field 2 showNormals)" = "true true true" ] ||
    fail "toggles at frame 2: $(sed -n 3p "$trace")"
render 60 2 '1 keydown CONTROL\n1 keydown L\n'
[ "$(field 1 useEnglish) $(field 1 lighting)" = "false false" ] || fail "Ctrl+L: $(sed -n 2p "$trace")"

# The picture, and the statuses.
"$PLEXARA_RENDER" --out "$scene/frame.png" "$scene" 2>"$scene/render-stderr.txt" || fail "--out failed"
[ "$(convert "$scene/frame.png" -format '%wx%h' info:)" = "800x600" ] || fail "picture size"
[ "$(convert "$scene/frame.png" -format '%k' info:)" -gt 500 ] || fail "picture without the model"

printf '0 keydown UP\n0 jump\n' >"$scene/bad.txt"
status=0
"$PLEXARA_RENDER" --input "$scene/bad.txt" "$scene" 2>"$scene/render-stderr.txt" || status=$?
[ "$status" = "2" ] && grep -q "line 2" "$scene/render-stderr.txt" || fail "bad script: $status $(cat "$scene/render-stderr.txt")"

rm "$scene/data/1.dxf"
status=0
"$PLEXARA_RENDER" "$scene" >/dev/null 2>"$scene/render-stderr.txt" || status=$?
[ "$status" = "1" ] || fail "missing model: exit status $status"
grep -qF '{"text":"Chyba pri vytvarani sceny.","caption":"ERROR","buttons":"ok","icon":"warning","owner":"none"}' \
    "$scene/render-stderr.txt" || fail "scene box on stderr: $(cat "$scene/render-stderr.txt")"
echo "PASS"
