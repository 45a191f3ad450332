#!/usr/bin/env bash
# An opened model's texts on screen (plexara-render's picture): a red TEXT and a green MTEXT in an
# upright plane facing the camera show in their colours, and a face standing in front of them
# hides them. KEEP_SCENE=1 keeps the pictures.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA_RENDER
need_tools convert awk
start_xvfb
make_scene 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n'

# Texts in the plane y = 0, read from -y (extrusion 0, -1, 0: object x is world x, object y is
# world z); WALL given, a grey face at y = -1 in front of them all.
model() {
    printf '0\nSECTION\n2\nENTITIES\n'
    printf '0\nTEXT\n8\nNotes\n62\n1\n1\nHELLO WORLD\n10\n0\n20\n6\n30\n0\n40\n2\n210\n0\n220\n-1\n230\n0\n'
    printf '0\nMTEXT\n8\nNotes\n62\n3\n1\nSECOND\\\\PLINE\n10\n0\n20\n0\n30\n3\n40\n2\n71\n1\n210\n0\n220\n-1\n230\n0\n'
    if [ "${1:-}" = wall ]; then
        printf '0\n3DFACE\n8\nWall\n62\n9\n10\n-5\n20\n-1\n30\n-5\n11\n35\n21\n-1\n31\n-5\n12\n35\n22\n-1\n32\n15\n13\n-5\n23\n-1\n33\n15\n'
    fi
    printf '0\nENDSEC\n0\nEOF\n'
}
model >"$scene/texts.dxf"
model wall >"$scene/hidden.dxf"

# The share of the picture above the overlay lines whose pixels are mostly red, and mostly green.
colours() {
    convert "$1" -crop 800x520+0+20 +repage -depth 8 txt:- | awk -F'[(,)]' '
        NR > 1 { r = $3 + 0; g = $4 + 0; b = $5 + 0; n++
                 if (r > 120 && g < 60 && b < 60) red++
                 if (g > 120 && r < 60 && b < 60) green++ }
        END { printf "%.4f %.4f\n", red / n, green / n }'
}

for name in texts hidden; do
    (cd "$scene" && exec "$PLEXARA_RENDER" --frames 3 --out "$scene/$name.png" "$scene/$name.dxf") \
        >/dev/null 2>"$scene/$name-stderr.txt" || fail "plexara-render $name.dxf: $(cat "$scene/$name-stderr.txt")"
done
read -r red green <<<"$(colours "$scene/texts.png")"
echo "texts: red $red, green $green of the picture"
holds "$red > 0.002" || fail "the red TEXT does not show ($red)"
holds "$green > 0.002" || fail "the green MTEXT does not show ($green)"
read -r red green <<<"$(colours "$scene/hidden.png")"
echo "behind a face: red $red, green $green"
holds "$red < 0.0002 && $green < 0.0002" || fail "texts behind a face show through ($red $green)"
echo "ok"
