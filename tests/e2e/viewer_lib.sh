# Shared by the viewer's end-to-end scripts: tools check, a private Xvfb of a given screen size,
# a scene folder with its own data/, the viewer started in it, its windows and message boxes,
# and bounded waits for all of them.

# Skips (exit 0, "SKIP") when the display tools are missing; fails when the programs are.
need_tools() {
    local tool
    for tool in Xvfb xdotool xwininfo xdpyinfo; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 0; }
    done
    [ -n "${PLEXARA:-}" ] && [ -x "$PLEXARA" ] || fail "no viewer program (PLEXARA)"
}

# Starts Xvfb with a SIZE screen (e.g. 1280x1024) on a free display from :26 on; sets DISPLAY.
start_xvfb() {
    local size=$1 n
    for n in $(seq 26 69); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            xdpyinfo >/dev/null 2>&1 && return 0
            kill -0 "$xvfb_pid" 2>/dev/null || break  # lost the race for this number
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null || true
    done
    fail "no free X display"
}

# A folder with a copy of the bundled data/ and the given init.txt text ("-" for none).
make_scene() {
    scene=$(mktemp -d)
    cp -r "$PLEXARA_SOURCE_DIR/data" "$scene/data"
    rm -f "$scene/data/init.txt"
    [ "$1" = "-" ] || printf '%b' "$1" >"$scene/data/init.txt"
}

start_viewer() {
    (cd "$scene" && exec "$PLEXARA" >"$scene/stdout.txt" 2>"$scene/stderr.txt") &
    viewer_pid=$!
}

# The id of a mapped "Plexara" window other than the ones given; bounded wait (TENTHS of a
# second, 100 unless set).
wait_window() {
    local id others=" $* "
    for _ in $(seq "${TENTHS:-100}"); do
        for id in $(xdotool search --onlyvisible --name '^Plexara$' 2>/dev/null || true); do
            [[ "$others" == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# The id of the top-level window titled exactly CAPTION (message boxes have no class, so
# xdotool does not find them); bounded wait.
wait_box() {
    local id
    for _ in $(seq 100); do
        id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": ()" | awk '{print $1}' | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no box \"$1\"; windows: $(xwininfo -root -tree | grep -o '"[^"]*"' | sort -u | tr '\n' ' ')" >&2
    return 1
}

# Answers the box titled CAPTION with KEY (Return: Yes/OK, Escape: No) and waits until it goes.
answer_box() {
    local id
    id=$(wait_box "$1") || fail "the box \"$1\" did not appear"
    xdotool key --window "$id" "$2"
    for _ in $(seq 50); do
        xwininfo -id "$id" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the box \"$1\" stayed after $2"
}

no_box() {
    if xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\": ()"; then fail "unexpected box \"$1\""; fi
}

# Waits (at most SECONDS, default 10) for the viewer to end and fails unless its exit status is
# EXPECTED. Runs in this shell, not in $(...), which could not wait for the viewer.
expect_exit() {
    local expected=$1 what=$2 limit=$(( ${3:-10} * 10 )) status=0
    for _ in $(seq "$limit"); do
        if ! kill -0 "$viewer_pid" 2>/dev/null; then
            wait "$viewer_pid" || status=$?
            viewer_pid=""
            [ "$status" = "$expected" ] || fail "$what: exit status $status, not $expected"
            return 0
        fi
        sleep 0.1
    done
    fail "$what: still running after ${3:-10} s"
}

# "WIDTHxHEIGHT+X+Y" of a window's client area on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {printf "%sx%s+%s+%s\n", w, h, x, y}'
}

# Sends the window manager's close request (the close box) to a window. There is no window
# manager under Xvfb, so a small Xlib program sends it; built once per scene folder.
send_close() {
    if [ ! -x "$scene/close" ]; then
        cat >"$scene/close.c" <<'C'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (!display || argc < 2) return 1;
    Window window = strtoul(argv[1], NULL, 0);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}
C
        cc -o "$scene/close" "$scene/close.c" -lX11 || fail "cannot build the close-request helper"
    fi
    "$scene/close" "$1"
}

# Presses KEY in the viewer's window (the key-up may find the window gone). With a third
# argument "input" the key goes through the server's input path (XTEST) to the focused window
# instead of being sent to the window.
press() {
    if [ "${3:-}" = input ]; then
        xdotool key "$2" 2>/dev/null || true
    else
        xdotool key --window "$1" "$2" 2>/dev/null || true
    fi
}

# A key sent while X is still giving a new window the focus can be lost, so these press again
# (a few times, a second or more apart, both ways) until the key has shown its effect.
press_until_exit() {
    local attempt
    for attempt in $(seq 8); do
        press "$1" "$2" "$([ $((attempt % 2)) = 0 ] && echo input)"
        for _ in $(seq 10); do
            kill -0 "$viewer_pid" 2>/dev/null || return 0
            sleep 0.1
        done
    done
}

# Presses KEY in WINDOW until a new "Plexara" window (not one of the others given) appears;
# prints its id.
press_until_new_window() {
    local window=$1 key=$2 id attempt
    shift 2
    for attempt in $(seq 4); do
        press "$window" "$key" "$([ $((attempt % 2)) = 0 ] && echo input)"
        id=$(TENTHS=25 wait_window "$window" "$@") && { echo "$id"; return 0; }
    done
    return 1
}

# Presses KEY in WINDOW until a box titled CAPTION shows.
press_until_box() {
    local attempt
    for attempt in $(seq 4); do
        press "$1" "$2" "$([ $((attempt % 2)) = 0 ] && echo input)"
        for _ in $(seq 25); do
            xwininfo -root -tree 2>/dev/null | grep -qF "\"$3\": ()" && return 0
            sleep 0.1
        done
    done
    return 1
}

# KEEP_SCENE=1 leaves the folder (screenshots, the viewer's output) for a look afterwards.
cleanup() {
    if [ -n "${viewer_pid:-}" ]; then kill "$viewer_pid" 2>/dev/null || true; fi
    if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "${scene:-}" ] && [ -z "${KEEP_SCENE:-}" ]; then rm -rf "$scene"; fi
    return 0
}

fail() {
    echo "FAIL: $*" >&2
    [ -n "${scene:-}" ] && [ -f "$scene/stderr.txt" ] && sed 's/^/viewer stderr: /' "$scene/stderr.txt" >&2
    exit 1
}
