#!/usr/bin/env bash
# plexara MODEL on every drawing of the corpus. One whose reading gives faces (plexara-inspect
# says how many): the first picture shows the model framed (its pixels spread over much of the
# window, a fair part of it covered) and lit (more than one shade), under an overlay line naming
# the file. One without faces opens all the same, with its overlay line (over its lines, if it
# has any; the line may wrap, so the lower of the last two text rows that has text counts); one
# that cannot be read gives one box and exit status 1. KEEP_SCENE=1 keeps the pictures.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_program PLEXARA_INSPECT
need_tools xdotool xwininfo import convert awk jq
corpus="${PLEXARA_CORPUS_DIR:-}/dxf"
need_corpus "$corpus"
start_xvfb
make_scene 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n'

# The faces the viewer's own reading finds in MODEL, or "unreadable".
faces_of() {
    "$PLEXARA_INSPECT" --model-only "$1" 2>/dev/null | jq -r '.report.faces' || echo unreadable
}

# The viewer's window, whatever the title says after "Plexara"; bounded wait (10 s).
wait_model_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name '^Plexara' 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$viewer_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# "covered spread_x spread_y p10 p90" of a picture of the window without its overlay rows (the
# frame rate on top, the overlay lines at the bottom): the share of pixels brighter than the
# black background, how much of the width and the height they span, and the 10th and 90th
# percentile of their brightness (the brightest of red, green and blue, so that the shading of a
# dark-coloured face counts as much as a grey one's).
measure() {
    local pixels="$scene/pixels.png" spread
    convert "$1" -crop 800x528+0+24 +repage -separate -evaluate-sequence Max -depth 8 "$pixels"
    spread=$(convert "$pixels" -threshold 3% -format '%@' info: | awk -F'[x+]' '{ print $1 / 800, $2 / 528 }')
    convert "$pixels" -format %c histogram:info:- | awk -v spread="$spread" '
        { n = $1; sub(":", "", n); split($2, p, /[(,)]/); g = p[2] + 0; total += n
          if (g > 8) { model += n; count[g] += n } }
        END {
            seen = 0; p10 = -1; p90 = -1
            for (g = 0; g <= 255; g++) if (g in count) {
                seen += count[g]
                if (p10 < 0 && seen >= 0.1 * model) p10 = g
                if (p90 < 0 && seen >= 0.9 * model) p90 = g
            }
            printf "%.4f %s %d %d\n", model / total, spread, p10, p90
        }'
}

checked=0
for model in "$corpus"/*; do
    name=$(basename "$model")
    faces=$(faces_of "$model")
    checked=$((checked + 1))
    viewer_log="$scene/$name.stderr.txt"
    (cd "$scene" && exec "$PLEXARA" "$model" >"$scene/$name.stdout.txt" 2>"$viewer_log") &
    viewer_pid=$!
    if [ "$faces" = unreadable ]; then
        answer_box "Error"
        expect_exit 1 "$name, which cannot be read"
        echo "$name: cannot be read: one box, exit status 1"
        continue
    fi
    window=$(wait_model_window) || fail "$name: no window$(x_gone)"
    if [ "$faces" = 0 ]; then
        sleep 1
        shot "$scene/screen.png"
        convert "$scene/screen.png" -crop "$(geometry "$window")" +repage "$scene/$name.png"
        line=$(bright_fraction "$scene/$name.png" 400x24+0+576)
        above=$(bright_fraction "$scene/$name.png" 400x24+0+552)
        holds "$line < 0.02" && line=$above
        holds "$line > 0.02" || fail "$name: no overlay line on a model without faces ($line)"
        echo "$name: no faces: opens, with its overlay line"
        kill "$viewer_pid" 2>/dev/null || true
        wait "$viewer_pid" 2>/dev/null || true
        viewer_pid=""
        continue
    fi
    geometry=$(geometry "$window")
    # A picture once the first frames are on screen; a black one is taken again.
    stats=""
    for _ in 1 2 3 4 5; do
        sleep 1
        shot "$scene/screen.png"
        convert "$scene/screen.png" -crop "$geometry" +repage "$scene/$name.png"
        stats=$(measure "$scene/$name.png")
        holds "$(echo "$stats" | awk '{ print $1 }') > 0" && break
    done
    read -r covered wide high p10 p90 <<<"$stats"
    echo "$name: $faces faces: covered $covered, spans $wide x $high of the window, brightness $p10 to $p90"
    holds "$covered >= 0.02" || fail "$name: the model covers $covered of the window"
    holds "$wide >= 0.5 || $high >= 0.5" || fail "$name: the model spans only $wide x $high"
    # A single face may well be one colour: a flat one is seen straight from above.
    holds "$faces == 1 || $p90 - $p10 >= 10" || fail "$name: one flat colour (brightness $p10 to $p90)"
    # The overlay line at the bottom: bright glyphs in the last rows.
    line=$(bright_fraction "$scene/$name.png" 400x24+0+576)
    holds "$line > 0.02" || fail "$name: no overlay line ($line)"
    kill "$viewer_pid" 2>/dev/null || true
    wait "$viewer_pid" 2>/dev/null || true
    viewer_pid=""
done
[ "$checked" -gt 0 ] || skip "no corpus drawing"
echo "ok: $checked drawings"
