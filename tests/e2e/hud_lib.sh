# Shared by the heads-up display and texture end-to-end scripts: a private Xvfb, a scene folder,
# the viewer started in it, screenshots and the message boxes on screen.

# Skips the script (exit status 77) when the viewer is not built.
need_viewer() {
    if [ -z "${PLEXARA:-}" ] || [ ! -x "$PLEXARA" ]; then
        echo "SKIP: no viewer program (PLEXARA)"
        exit 77
    fi
}

# Starts Xvfb on the first free display number from 170 on; sets DISPLAY and xvfb_pid.
start_xvfb() {
    local n
    for n in $(seq 170 230); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            xdpyinfo >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null || true
    done
    echo "no free X display" >&2
    return 1
}

# A scene folder: windowed 800 x 600, the bundled font, and a model of the given layers.
make_scene() {
    scene=$(mktemp -d)
    mkdir "$scene/data"
    cp "$PLEXARA_SOURCE_DIR/data/font.bmp" "$scene/data/"
    printf 'width=800\nheight=600\ncolorbit=24\nfullscreen=N\n' >"$scene/data/init.txt"
    model "$@" >"$scene/data/1.dxf"
}

# One 3DFACE on a layer: a 2 x 2 square in the plane z = Z (default 0), centred on (X, Y).
face() {
    local x=${2:-0} y=${3:-0} z=${4:-0}
    printf '0\n3DFACE\n8\n%s\n10\n%s\n20\n%s\n30\n%s\n11\n%s\n21\n%s\n31\n%s\n12\n%s\n22\n%s\n32\n%s\n13\n%s\n23\n%s\n33\n%s\n' \
        "$1" $((x - 1)) $((y - 1)) "$z" $((x + 1)) $((y - 1)) "$z" $((x + 1)) $((y + 1)) "$z" \
        $((x - 1)) $((y + 1)) "$z"
}
# A model of one face per layer name, far out of sight unless NEAR is set.
model() {
    printf '0\nSECTION\n2\nENTITIES\n'
    local layer
    for layer in "$@"; do
        if [ -n "${NEAR:-}" ]; then face "$layer"; else face "$layer" 0 0 5000; fi
    done
    printf '0\nENDSEC\n0\nEOF\n'
}

# Starts the viewer in the scene folder; sets viewer_pid.
start_viewer() {
    (cd "$scene" && exec "$PLEXARA" >"$scene/stdout.txt" 2>"$scene/stderr.txt") &
    viewer_pid=$!
}

# The id of the program's window, once it is mapped.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --name '^Plexara$' 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Names of the top-level windows whose name is one of the given captions, in stacking order.
box_captions() {
    xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p'
}

# Waits for a window with exactly this name and presses Return in it.
answer_box() {
    local caption=$1 id=""
    for _ in $(seq 100); do
        id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$caption\":" | awk '{print $1}' | head -1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no box \"$caption\"; windows: $(box_captions | tr '\n' '|')" >&2; return 1; }
    xdotool key --window "$id" Return
    # Gone before the next one is looked for.
    for _ in $(seq 50); do
        xwininfo -id "$id" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
}

# Fraction (0 to 1) of bright pixels of the screen inside WxH+X+Y (top-left origin).
bright_fraction() {
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold 40% -format '%[fx:mean]' info:
}

shot() { import -window root "$1"; }

# KEEP_SCENE=1 leaves the folder (screenshots, the viewer's output) for a look afterwards.
cleanup() {
    if [ -n "${viewer_pid:-}" ]; then kill "$viewer_pid" 2>/dev/null || true; fi
    if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "${scene:-}" ] && [ -z "${KEEP_SCENE:-}" ]; then rm -rf "$scene"; fi
    return 0
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
