#!/usr/bin/env bash
# Real drawings in plexara-render's picture: a plan of lines alone (ezdxf__usa.dxf: 59 polylines,
# no face) shows its lines over the black, in its colour; walls that are 2D polylines with a
# thickness (ezdxf__POLI-ALL210_12.DXF) show as lit faces in their orange, not as the one grey
# ground face alone; a solid hatch with islands (ezdxf__hatches_1.dxf) shows filled.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA_RENDER
need_tools convert awk
corpus="${PLEXARA_CORPUS_DIR:-$PLEXARA_SOURCE_DIR/../shared/corpus}"
need_corpus "$corpus/dxf-2d"
start_xvfb
make_scene 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n'

render() {
    (cd "$scene" && exec "$PLEXARA_RENDER" --frames 2 --out "$scene/$2.png" "$1") \
        >/dev/null 2>"$scene/render-stderr.txt" || fail "plexara-render $1: $(cat "$scene/render-stderr.txt")"
}
# The share of the model area's pixels (above the overlay) that the colour test EXPR (of r, g, b
# from 0 to 255) holds for.
share() {
    convert "$1" -crop 800x520+0+20 +repage -depth 8 txt:- | awk -v test="$2" '
        NR > 1 { split($2, c, /[(,)]/); r = c[2]; g = c[3]; b = c[4]; n++
                 if (test == "lit" && r + g + b > 60) hit++
                 if (test == "orange" && r > 120 && g < r * 0.7 && b < r * 0.35) hit++ }
        END { printf "%.4f\n", hit / n }'
}

render "$corpus/dxf-2d/ezdxf__usa.dxf" usa
lines=$(share "$scene/usa.png" lit)
holds "$lines > 0.01 && $lines < 0.3" || fail "the plan's lines: $lines of the picture lit"
echo "a plan of lines: $lines of the picture drawn"

render "$corpus/dxf/ezdxf__POLI-ALL210_12.DXF" walls
orange=$(share "$scene/walls.png" orange)
holds "$orange > 0.01" || fail "the walls: $orange of the picture in their orange"
echo "walls by thickness: $orange of the picture orange"

render "$corpus/dxf-2d/ezdxf__hatches_1.dxf" hatches
filled=$(share "$scene/hatches.png" lit)
holds "$filled > 0.02" || fail "the hatches: $filled of the picture filled"
echo "solid hatches: $filled of the picture filled"
echo "PASS"
