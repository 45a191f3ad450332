#!/usr/bin/env bash
# Getting around an opened model and asking what it holds, through plexara-render scripts on a
# generated house (make_house.py): walking up its stair, orbiting and zooming, the standard
# views, picking with the layers shown and hidden, survey coordinates that keep their digits,
# and the start view of a flat drawing.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA_RENDER
need_program PLEXARA_INSPECT
need_tools convert python3
start_xvfb
make_folder
here=$(dirname "$0")
python3 "$here/make_house.py" "$scene/house.dxf"
python3 "$here/make_house.py" "$scene/survey.dxf" --origin 5600000 1200000

# Runs plexara-render on MODEL at FPS for FRAMES frames with the script text; the trace goes to
# $trace, the last frame to $scene/last.png.
render() {
    local model=$1 fps=$2 frames=$3
    printf '%b' "$4" >"$scene/input.txt"
    trace="$scene/trace.txt"
    "$PLEXARA_RENDER" --fps "$fps" --frames "$frames" --input "$scene/input.txt" --trace \
        --out "$scene/last.png" "$scene/$model" >"$trace" 2>"$scene/stderr.txt" ||
        fail "plexara-render failed: $(cat "$scene/stderr.txt")"
}

# Checks the trace with a Python expression over `frames` (the trace's lines, parsed) and the
# helpers near(a, b, tolerance) for numbers or lists of them.
check() {
    python3 - "$trace" "$1" "$2" <<'EOF' || fail "$3"
import json, sys
frames = [json.loads(line) for line in open(sys.argv[1])]
def near(a, b, tolerance=1e-3):
    if isinstance(a, list):
        return len(a) == len(b) and all(abs(x - y) <= tolerance for x, y in zip(a, b))
    return abs(a - b) <= tolerance
def position(n): return frames[n]["camera"]["position"]
def distance(a, b): return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5
context = {"frames": frames, "near": near, "position": position, "distance": distance}
if not eval(sys.argv[2], context):
    print(sys.argv[3] + ": " + repr(eval(sys.argv[3], context)), file=sys.stderr)
    sys.exit(1)
EOF
}

# The house's box centre, (5, 5, 1.5), is the world's origin; world (x, y, z) is the house's
# (x - 5, z - 1.5, 5 - y).

# Walking: from the top view down onto the floor's middle (eye at 1.7 m), north up the stair
# at 1.4 m/s, onto the gallery (2.5 m, the eye at 4.2), to the north wall less a body's room.
render house.dxf 20 90 '0 keydown T\n1 keyup T\n1 keydown M\n2 keyup M\n2 keydown M\n3 keyup M\n4 keydown UP\n'
check 'near(position(3), [0, 0.2, 0])' 'position(3)' "walking starts 1.7 m over the floor"
check 'near(position(4)[2] - position(3)[2], -0.07)' 'position(4)' "1.4 m/s at 20 frames a second"
check '0.3 < position(30)[1] < 2.6' 'position(30)' "half way up the stair"
check 'all(position(n + 1)[1] >= position(n)[1] - 1e-5 for n in range(4, 89))' 'position(40)' "never down"
check 'near(position(89), [0, 2.7, -4.7])' 'position(89)' "on the gallery, stopped by the north wall"
echo "walk: up the stair onto the gallery, stopped at the wall"

# Picking from the top view: the floor's middle, with the file's handle and coordinates; the
# roof (off in the file) is looked through until the layer panel shows it (its sixth row).
render house.dxf 60 6 '0 keydown T\n1 keyup T\n1 keydown I\n2 keyup I\n3 keydown TAB\n3 keydown 6\n4 keyup 6\n4 keydown I\n'
check 'frames[1]["pick"] == {"entity": "3DFACE", "layer": "floor", "handle": "100", "point": frames[1]["pick"]["point"]}' \
    'frames[1].get("pick")' "the pick names the floor's face"
check 'near(frames[1]["pick"]["point"], [5, 5, 0])' 'frames[1]["pick"]' "picked at the floor's middle"
check '"pick" not in frames[2] and frames[4]["pick"]["layer"] == "roof"' 'frames[4].get("pick")' \
    "with the roof shown, it is what lies under the cross"
check 'near(frames[4]["pick"]["point"], [5, 5, 3], 0.05)' 'frames[4]["pick"]' "the roof at 3 m, under the free pointer"
echo "pick: floor, then the roof once shown"

# The same in survey coordinates: the millimetres are kept.
render survey.dxf 60 3 '0 keydown T\n1 keyup T\n1 keydown I\n'
check 'near(frames[1]["pick"]["point"], [5600005, 1200005, 0])' 'frames[1]["pick"]' "survey pick"
"$PLEXARA_INSPECT" --model-only --faces "$scene/survey.dxf" >"$scene/survey.json" || fail "inspect failed"
python3 - "$scene/survey.json" <<'EOF' || fail "survey corners lost their digits"
import json, sys
report = json.load(open(sys.argv[1]))
stairs = next(layer for layer in report["layers"] if layer["fullName"] == "stairs")
tread = stairs["faces"][1]["vertices"]  # the first tread: x 4 to 6, y 5.2 to 5.6
want = [[5600004, 1200005.2, 0.25], [5600006, 1200005.2, 0.25], [5600006, 1200005.6, 0.25], [5600004, 1200005.6, 0.25]]
for got, expected in zip(tread, want):
    if any(abs(g - e) > 1e-4 for g, e in zip(got, expected)):
        print(tread, file=sys.stderr)
        sys.exit(1)
EOF
echo "survey: picked and listed to a tenth of a millimetre"

# Orbiting from the top view: a drag turns about the floor point under the pointer, keeping
# its distance; a wheel notch towards the floor leaves 0.8 of the height over it.
render house.dxf 60 8 '0 keydown T\n1 keyup T\n1 keydown M\n2 keyup M\n2 pointer 400 300\n3 lbuttondown\n4 pointer 480 240\n5 lbuttonup\n6 wheel 1\n'
# (The pivot is where the ray through the pointer's pixel meets the floor: within a pixel of the
# middle.)
check 'near(distance(position(5), [0, -1.5, 0]), distance(position(2), [0, -1.5, 0]), 0.02)' 'position(5)' \
    "the drag kept the distance to the floor's middle"
check 'distance(position(5), position(2)) > 1' 'position(5)' "and moved the eye round it"
check 'near(position(6)[1] + 1.5, 0.8 * (position(5)[1] + 1.5), 0.01)' 'position(6)' \
    "a notch zooms in towards the floor point under the pointer"
echo "orbit: turned about the picked point, zoomed towards it"

# The standard views look the way they name.
render house.dxf 60 8 '1 keydown F\n2 keyup F\n3 keydown G\n4 keyup G\n5 keydown O\n6 keyup O\n'
check 'near(frames[1]["camera"]["direction"], [0, 0, -1])' 'frames[1]["camera"]' "front"
check 'near(frames[3]["camera"]["direction"], [-1, 0, 0])' 'frames[3]["camera"]' "side"
check 'near(frames[5]["camera"]["direction"], [-0.57735, -0.57735, -0.57735])' 'frames[5]["camera"]' "isometric"
echo "views: front, side, isometric"

# A flat drawing starts from straight above, filling the window's height.
python3 - "$scene/flat.dxf" <<'EOF'
import sys
faces = [(0, 0, 40, 30)] + [(x, y, x + 4, y + 3) for x in range(0, 40, 8) for y in range(0, 30, 6)]
with open(sys.argv[1], "w") as f:
    f.write("0\nSECTION\n2\nENTITIES\n")
    for i, (x0, y0, x1, y1) in enumerate(faces):
        f.write("0\n3DFACE\n8\n%s\n62\n%d\n" % ("plan" if i == 0 else "rooms", 8 if i == 0 else 3))
        for k, (x, y) in enumerate([(x0, y0), (x1, y0), (x1, y1), (x0, y1)]):
            f.write("%d\n%d\n%d\n%d\n%d\n0\n" % (10 + k, x, 20 + k, y, 30 + k))
    f.write("0\nENDSEC\n0\nEOF\n")
EOF
render flat.dxf 60 2 ''
check 'near(frames[0]["camera"]["direction"], [0, -1, 0]) and near(frames[0]["camera"]["up"], [0, 0, -1])' \
    'frames[0]["camera"]' "from straight above, north up"
box=$(convert "$scene/last.png" -crop 800x560+0+0 +repage -fuzz 3% -trim -format '%w %h' info:)
read -r wide high <<<"$box"
holds "$high >= 500" || fail "the flat drawing spans only $wide x $high pixels"
echo "flat drawing: from above, $wide x $high pixels of 800 x 600"
echo "PASS"
