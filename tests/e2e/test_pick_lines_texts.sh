#!/usr/bin/env bash
# Picking lines and texts in an opened model, seen from the top view with the cross at the
# drawing's middle: a line just beside the cross over a floor (and one too far from it), a text's glyphs over a floor, a
# floor that hides a line below it, a line placed by an insert and an unbounded line; the trace
# names each.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA_RENDER
need_tools python3 convert
start_xvfb
make_folder

# Writes $scene/NAME.dxf: a floor face 0..10 x 0..10 at FLOOR_Z on layer "floor" (handle 100)
# and the entities given as DXF group text.
drawing() {
    python3 - "$scene/$1.dxf" "$2" "$3" <<'EOF'
import sys
path, floor_z, entities = sys.argv[1], float(sys.argv[2]), sys.argv[3].replace("\\n", "\n")
out = ["0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nMark\n70\n0\n10\n0\n20\n0\n30\n0\n",
       "0\nLINE\n5\n300\n8\n0\n10\n-5\n20\n0\n30\n0\n11\n5\n21\n0\n31\n0\n0\nENDBLK\n0\nENDSEC\n",
       "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n5\n100\n8\nfloor\n"]
for i, (x, y) in enumerate([(0, 0), (10, 0), (10, 10), (0, 10)]):
    out.append("%d\n%g\n%d\n%g\n%d\n%g\n" % (10 + i, x, 20 + i, y, 30 + i, floor_z))
out.append(entities)
out.append("0\nENDSEC\n0\nEOF\n")
open(path, "w").write("".join(out))
EOF
}

# The line 0.03 off the cross (about 2 pixels at this view), 1 above the floor, in red.
drawing line 0 '0\nLINE\n5\n1A\n8\nlines\n62\n1\n10\n0\n20\n5.03\n30\n1\n11\n10\n21\n5.03\n31\n1\n'
# The same line half a unit off (some 25 pixels): too far, the floor is picked.
drawing far 0 '0\nLINE\n5\n1B\n8\nlines\n10\n0\n20\n5.5\n30\n1\n11\n10\n21\n5.5\n31\n1\n'
# A text of capitals centred on the cross (middle alignment), half a unit over the floor.
drawing text 0 '0\nTEXT\n5\n2B\n8\nlabels\n10\n5\n20\n5\n30\n0.5\n11\n5\n21\n5\n31\n0.5\n40\n1\n1\nHHHH\n72\n4\n'
# The floor at 1 hides a line at 0 below it, right under the cross.
drawing hidden 1 '0\nLINE\n5\n3C\n8\nlines\n10\n0\n20\n5\n30\n0\n11\n10\n21\n5\n31\n0\n'
# An insert of block "Mark" (a line from -5 to 5 along x) at (5, 5, 2).
drawing insert 0 '0\nINSERT\n5\n4D\n8\nmarks\n2\nMark\n10\n5\n20\n5\n30\n2\n'
# An unbounded line (XLINE) through the middle along x, 1 over the floor.
drawing xline 0 '0\nXLINE\n5\n5E\n8\nlines\n10\n5\n20\n5\n30\n1\n11\n1\n21\n0\n31\n0\n'

# Runs plexara-render on MODEL: the top view, then I; the trace goes to $trace.
pick() {
    printf '0 keydown T\n1 keyup T\n1 keydown I\n2 keyup I\n' >"$scene/input.txt"
    trace="$scene/trace.txt"
    "$PLEXARA_RENDER" --fps 60 --frames 3 --input "$scene/input.txt" --trace --out "$scene/$1.png" \
        "$scene/$1.dxf" >"$trace" 2>"$scene/stderr.txt" || fail "plexara-render failed: $(cat "$scene/stderr.txt")"
}

# Checks frame 1's pick: entity, layer, handle, and the point within tolerance.
expect_pick() {
    python3 - "$trace" "$1" "$2" "$3" "$4" "$5" <<'EOF' || fail "$6"
import json, sys
frames = [json.loads(line) for line in open(sys.argv[1])]
pick = frames[1].get("pick")
entity, layer, handle, point, tolerance = sys.argv[2], sys.argv[3], sys.argv[4], json.loads(sys.argv[5]), float(sys.argv[6])
ok = (pick is not None and pick["entity"] == entity and pick["layer"] == layer and pick["handle"] == handle
      and all(abs(a - b) <= tolerance for a, b in zip(pick["point"], point)))
if not ok:
    print("pick: %r" % (pick,), file=sys.stderr)
    sys.exit(1)
EOF
}

pick line
expect_pick LINE lines 1A '[5, 5.03, 1]' 0.05 "the line beside the cross is picked over the floor"
pick far
expect_pick 3DFACE floor 100 '[5, 5, 0]' 0.05 "a line well off the cross is not picked"
pick text
expect_pick TEXT labels 2B '[5, 5, 0.5]' 0.05 "the text's glyphs are picked"
pick hidden
expect_pick 3DFACE floor 100 '[5, 5, 1]' 0.05 "the floor in front of the line is picked"
pick insert
expect_pick LINE marks 300 '[5, 5, 2]' 0.05 "the insert's line is picked with the block entity's handle"
pick xline
expect_pick XLINE lines 5E '[5, 5, 1]' 0.05 "the unbounded line is picked"
echo "pick: a line, a text, a face in front of a line, a line an insert placed, an unbounded line"

# Pixels of the marks' colour in the part GEOMETRY (WxH+X+Y) of IMAGE.
marked_pixels() {
    convert "$1" -crop "$2" txt: | grep -ci '#FFCC1A' || true
}

# The picked point is ringed (the cross at the window's middle), and not before a pick.
[ "$(marked_pixels "$scene/hidden.png" 24x24+388+288)" -gt 20 ] || fail "the picked point is not marked"
printf '0 keydown T\n1 keyup T\n' >"$scene/input.txt"
"$PLEXARA_RENDER" --frames 3 --input "$scene/input.txt" --out "$scene/unpicked.png" "$scene/hidden.dxf" 2>/dev/null ||
    fail "plexara-render failed"
[ "$(marked_pixels "$scene/unpicked.png" 800x600+0+0)" -eq 0 ] || fail "a mark where nothing was picked"
# Two points measured under the free pointer (orbit mode): the line between them is drawn
# through the middle, (400, 300), and the second point is ringed.
printf '0 keydown T\n1 keyup T\n1 keydown M\n2 keyup M\n2 pointer 300 250\n3 keydown SHIFT\n3 keydown I\n4 keyup I\n5 pointer 500 350\n6 keydown I\n7 keyup I\n7 keyup SHIFT\n' \
    >"$scene/input.txt"
"$PLEXARA_RENDER" --frames 9 --input "$scene/input.txt" --out "$scene/measured.png" "$scene/hidden.dxf" 2>/dev/null ||
    fail "plexara-render failed"
[ "$(marked_pixels "$scene/measured.png" 6x6+397+297)" -gt 0 ] || fail "no line between the measured points"
[ "$(marked_pixels "$scene/measured.png" 24x24+488+338)" -gt 20 ] || fail "the second measured point is not marked"
echo "marks: the picked point ringed, the measured points joined"
