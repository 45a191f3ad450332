#!/usr/bin/env bash
# A big model that takes long to read: the window shows the faces read so far in the overlay's
# line and nothing of the model yet; Escape during the reading ends the viewer with 0, no box and
# no word. The same for a model coming through a pipe, which is copied before it is read: Escape
# stops the copy, however slowly the other end writes.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo import convert python3
start_xvfb
make_scene '-'

# Four million faces (700 MB), read on one thread: seconds on any machine.
python3 - "$scene/big.dxf" <<'PY'
import sys
face = ("0\n3DFACE\n8\nterrain\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.5\n"
        "12\n1.0\n22\n1.0\n32\n0.0\n13\n0.0\n23\n1.0\n33\n0.5\n")
with open(sys.argv[1], "w") as out:
    out.write("0\nSECTION\n2\nENTITIES\n")
    chunk = face * 10000
    for _ in range(400):
        out.write(chunk)
    out.write("0\nENDSEC\n0\nEOF\n")
PY

# Shows the reading of FILE, then stops it with Escape: a line at the bottom of the 800 x 600
# window, nothing above it.
stop_reading() {
    local file=$1 what=$2 window line above
    window=$(TITLE="^Plexara - $file\$" wait_window) || fail "$what: no window while the model is read$(x_gone)"
    sleep 0.7
    shot "$scene/$file.png"
    kill -0 "$viewer_pid" 2>/dev/null || fail "$what: the viewer ended while it read"
    press "$window" Escape
    line=$(bright_fraction "$scene/$file.png" 700x24+0+570)
    above=$(bright_fraction "$scene/$file.png" 800x540+0+20)
    awk -v f="$line" 'BEGIN { exit !(f > 0.03) }' || fail "$what: no progress line while reading (bright $line)"
    awk -v f="$above" 'BEGIN { exit !(f < 0.001) }' || fail "$what: something drawn above the progress line ($above)"
    expect_exit 0 "$what: Escape while the model is read" 10
    no_box Error
    [ ! -s "$scene/stderr.txt" ] || fail "$what: the viewer said: $(cat "$scene/stderr.txt")"
}

PLEXARA_READ_THREADS=1 start_viewer "$scene/big.dxf"
stop_reading big.dxf "a big file"
rm -f "$scene/big.dxf"

mkfifo "$scene/piped.dxf"
python3 - "$scene/piped.dxf" <<'PY' &
import sys, time
try:
    with open(sys.argv[1], "w") as out:
        out.write("0\nSECTION\n2\nENTITIES\n")
        out.flush()
        time.sleep(60)  # a writer that is slow to send the rest
except BrokenPipeError:
    pass
PY
writer_pid=$!
start_viewer "$scene/piped.dxf"
stop_reading piped.dxf "a pipe"
kill "$writer_pid" 2>/dev/null || true
echo "ok"
