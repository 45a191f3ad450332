# Shared by the end-to-end scripts: skips for missing tools, a private Xvfb, scene folders, the
# viewer started in one, its windows, message boxes and exit status. Every wait is bounded.
# Sourcing it arms the clean-up: whatever happens, the viewer and Xvfb are stopped at exit.

# Skips the script: prints "SKIP: why" and exits 77 (ctest's SKIP_RETURN_CODE).
skip() {
    echo "SKIP: $*"
    exit 77
}

# Fails the script with exit status 1, the end of the viewer's log shown with the message.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${viewer_log:-}" ] && [ -s "$viewer_log" ]; then
        tail -20 "$viewer_log" | sed 's/^/viewer: /' >&2
    fi
    exit 1
}

# Skips unless PATH (a file or folder of the real-world corpus) is there; in CI (CI set) fails
# instead, since a green run there must have read those files.
need_corpus() {
    [ -e "$1" ] && return 0
    case "${CI:-}" in
        "" | false | 0) skip "no corpus at $1 (the real-world files, ../shared/corpus beside the project)" ;;
        *) fail "no corpus at $1, and CI needs it" ;;
    esac
}

# Skips unless every named command is on PATH.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
    done
}

# True when the environment variable NAME names an executable program of the build.
have_program() {
    [ -n "${!1:-}" ] && [ -x "${!1}" ]
}

# Skips unless the environment variable NAME (PLEXARA, PLEXARA_INSPECT, ...) names a built program.
need_program() {
    have_program "$1" || skip "no program ($1 not built)"
}

# True when the awk expression EXPR holds (for comparing fractions, which the shell cannot).
holds() {
    awk "BEGIN { exit !($1) }"
}

# Starts Xvfb with a SIZE screen (default 1280x1024) on a display number nobody else holds and
# sets DISPLAY; a server this script started before is stopped first.
start_xvfb() {
    local size=${1:-1280x1024} n i
    need_tools Xvfb xdpyinfo
    stop_xvfb
    # Numbers from 170 on, from a place of this process's own, so parallel runs rarely meet.
    for i in $(seq 0 99); do
        n=$(( 170 + ($$ + i) % 100 ))
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        # -noreset: by default Xvfb resets when its last client leaves and refuses whoever
        # connects meanwhile, such as a viewer starting just after a box process ended.
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break  # lost the race for this number
            # The lock names its server: ours, not one that won the number meanwhile.
            if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb_pid" ] && xdpyinfo >/dev/null 2>&1; then
                return 0
            fi
            sleep 0.1
        done
        stop_xvfb
    done
    fail "no free X display"
}

# Stops the Xvfb of start_xvfb, if any, and waits (bounded) until it has gone.
stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

# An empty scratch folder in $scene, removed at exit (KEEP_SCENE=1 keeps it); replaces the last.
make_folder() {
    if [ -n "${scene:-}" ] && [ -z "${KEEP_SCENE:-}" ]; then rm -rf "$scene"; fi
    scene=$(mktemp -d)
}

# A fresh scene folder with a copy of the bundled data/ and the given init.txt text ("-": none).
make_scene() {
    make_folder
    cp -r "$PLEXARA_SOURCE_DIR/data" "$scene/data"
    rm -f "$scene/data/init.txt"
    [ "$1" = "-" ] || printf '%b' "$1" >"$scene/data/init.txt"
}

# One 3DFACE on a layer: a 2 x 2 square in the plane z = Z (default 0), centred on (X, Y).
face() {
    local x=${2:-0} y=${3:-0} z=${4:-0}
    printf '0\n3DFACE\n8\n%s\n10\n%s\n20\n%s\n30\n%s\n11\n%s\n21\n%s\n31\n%s\n12\n%s\n22\n%s\n32\n%s\n13\n%s\n23\n%s\n33\n%s\n' \
        "$1" $((x - 1)) $((y - 1)) "$z" $((x + 1)) $((y - 1)) "$z" $((x + 1)) $((y + 1)) "$z" \
        $((x - 1)) $((y + 1)) "$z"
}

# Replaces the scene's model with one face per layer name, far out of sight unless NEAR is set.
write_model() {
    local layer
    {
        printf '0\nSECTION\n2\nENTITIES\n'
        for layer in "$@"; do
            if [ -n "${NEAR:-}" ]; then face "$layer"; else face "$layer" 0 0 5000; fi
        done
        printf '0\nENDSEC\n0\nEOF\n'
    } >"$scene/data/1.dxf"
}

# Starts the viewer (VIEWER when set, else the built one) in the scene folder with the given
# arguments; sets viewer_pid, its output in stdout.txt and stderr.txt.
start_viewer() {
    need_program PLEXARA
    viewer_log="$scene/stderr.txt"
    (cd "$scene" && exec "${VIEWER:-$PLEXARA}" "$@" >"$scene/stdout.txt" 2>"$viewer_log") &
    viewer_pid=$!
}

# Prints the id of a mapped window titled "Plexara" (or matching the pattern TITLE when set) other
# than the ones given; waits TENTHS of a second (100 unless set) at the most, and gives up as soon
# as the viewer has ended.
wait_window() {
    local id others=" $* "
    for _ in $(seq "${TENTHS:-100}"); do
        for id in $(xdotool search --onlyvisible --name "${TITLE:-^Plexara\$}" 2>/dev/null || true); do
            [[ "$others" == *" $id "* ]] || { echo "$id"; return 0; }
        done
        if [ -n "${viewer_pid:-}" ] && ! kill -0 "$viewer_pid" 2>/dev/null; then return 1; fi
        sleep 0.1
    done
    return 1
}

# Prints " (the X server DISPLAY is gone)" when it is, for failure messages.
x_gone() {
    xdpyinfo >/dev/null 2>&1 || echo " (the X server $DISPLAY is gone)"
}

# The names of the top-level windows on the screen, one a line, in stacking order.
window_names() {
    xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p'
}

# The id of a top-level window titled exactly CAPTION with no class (message boxes have none,
# so xdotool does not find them), or nothing.
box_id() {
    xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": ()" | awk '{print $1}' | head -1 || true
}

# Prints the id of the box titled CAPTION once it is on screen (mapped, so that it takes keys);
# bounded wait (10 s).
wait_box() {
    local id
    for _ in $(seq 100); do
        id=$(box_id "$1")
        if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no box \"$1\"; windows: $(window_names | sort -u | tr '\n' '|')$(x_gone)" >&2
    return 1
}

# True once window ID has gone; bounded wait (SECONDS, default 5).
wait_gone() {
    for _ in $(seq $(( ${2:-5} * 10 ))); do
        xwininfo -id "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Answers the box titled CAPTION with KEY (Return, the default: Yes/OK; Escape: No) and waits
# until it has gone, so that the next box looked for is a new one. The boxes are the toolkit's
# own windows, which on a busy machine may drop a key sent as they come up: the key is sent
# again, at most three times in all, while the box stays.
answer_box() {
    local id key=${2:-Return}
    id=$(wait_box "$1") || fail "the box \"$1\" did not appear"
    for _ in 1 2 3; do
        press "$id" "$key"
        wait_gone "$id" 3 && return 0
        # The same id on a box of another caption is the next box: this one has gone.
        [ "$(box_id "$1")" = "$id" ] || return 0
    done
    fail "the box \"$1\" stayed after $key"
}

# Fails when a box titled CAPTION is on the screen now.
no_box() {
    [ -z "$(box_id "$1")" ] || fail "unexpected box \"$1\""
}

# Presses KEY once in WINDOW (the key-up may find the window gone, which is no error).
press() {
    xdotool key --window "$1" "$2" 2>/dev/null || true
}

# Ends the viewer with Escape as a hand does: held down until the viewer has gone (at most
# SECONDS, default 10), then let go; fails unless it exits with EXPECTED. A press and release
# sent at once can both be taken before the next frame, which then sees the key up (the loop
# drains its queue first), so a tap lost on a busy machine would look like a viewer that hangs.
escape_to_end() {
    xdotool keydown --window "$1" Escape 2>/dev/null || true
    expect_exit "$2" "$3" "${4:-10}"
    # Let go on the server: xdotool presses a key of the focused window there (XTEST), where it
    # would stay down for whatever window comes next.
    xdotool keyup Escape 2>/dev/null || true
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

# Fails unless the client area of WINDOW is GEOMETRY ("WIDTHxHEIGHT+X+Y"); WHAT names the case.
expect_geometry() {
    local got
    got=$(geometry "$1")
    [ "$got" = "$2" ] || fail "$3: client area $got, not $2"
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

# Drops the file or folder PATH (absolute) on the middle of WINDOW as a file manager would, by
# the X drag-and-drop protocol; a small Xlib program plays the file manager's part, built once
# per scene folder. Fails unless the window takes the drop and says it is done (10 s at most).
send_drop() {
    if [ ! -x "$scene/drop" ]; then
        cat >"$scene/drop.c" <<'C'
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static Window source, target;

static Atom atom(const char* name) { return XInternAtom(display, name, False); }

static void tell(const char* type, long l1, long l2, long l3, long l4) {
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

/* The selection's text: the path as a file URI, bytes outside the plain ones escaped. */
static void fileUri(const char* path, char* uri, size_t size) {
    size_t n = (size_t)snprintf(uri, size, "file://");
    for (const unsigned char* c = (const unsigned char*)path; *c && n + 4 < size; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || strchr("/-_.~", *c))
            uri[n++] = (char)*c;
        else
            n += (size_t)snprintf(uri + n, size - n, "%%%02X", *c);
    }
    snprintf(uri + n, size - n, "\r\n");
}

int main(int argc, char** argv) {
    if (argc < 3 || !(display = XOpenDisplay(NULL))) return 1;
    target = strtoul(argv[1], NULL, 0);
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    char uri[8192];
    fileUri(argv[2], uri, sizeof uri);
    XSetSelectionOwner(display, atom("XdndSelection"), source, CurrentTime);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, target, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    tell("XdndEnter", 5L << 24, (long)atom("text/uri-list"), None, None);
    tell("XdndPosition", 0, ((long)x << 16) | y, CurrentTime, (long)atom("XdndActionCopy"));
    int dropped = 0;
    for (time_t end = time(NULL) + 10; time(NULL) < end;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus") && !dropped) {
                if (!(event.xclient.data.l[1] & 1)) {
                    fprintf(stderr, "the window refused the drop\n");
                    return 2;
                }
                tell("XdndDrop", 0, CurrentTime, 0, 0);
                dropped = 1;
            } else if (event.type == SelectionRequest) {
                XSelectionRequestEvent* request = &event.xselectionrequest;
                XChangeProperty(display, request->requestor, request->property, request->target, 8,
                                PropModeReplace, (unsigned char*)uri, (int)strlen(uri));
                XEvent notify = {0};
                notify.xselection.type = SelectionNotify;
                notify.xselection.requestor = request->requestor;
                notify.xselection.selection = request->selection;
                notify.xselection.target = request->target;
                notify.xselection.property = request->property;
                notify.xselection.time = request->time;
                XSendEvent(display, request->requestor, False, NoEventMask, &notify);
                XFlush(display);
            } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
                return 0;
            }
        }
        usleep(10000);
    }
    fprintf(stderr, "the window did not %s\n", dropped ? "finish the drop" : "answer");
    return 1;
}
C
        cc -o "$scene/drop" "$scene/drop.c" -lX11 || fail "cannot build the drop helper"
    fi
    "$scene/drop" "$1" "$2" || fail "dropping $2: the drop was not taken"
}

# Writes a picture of the whole screen to FILE.
shot() {
    import -window root "$1"
}

# Prints the fraction (0 to 1) of bright pixels of picture FILE inside WxH+X+Y (top-left origin).
bright_fraction() {
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold 40% -format '%[fx:mean]' info:
}

# Stops the viewer (its whole process group when viewer_group=1), Xvfb, and removes the scene
# folder unless KEEP_SCENE=1 (screenshots and the viewer's output, for a look afterwards).
cleanup() {
    if [ -n "${viewer_pid:-}" ]; then
        if [ -n "${viewer_group:-}" ]; then kill -- "-$viewer_pid" 2>/dev/null || true; fi
        kill "$viewer_pid" 2>/dev/null || true
    fi
    stop_xvfb
    if [ -n "${scene:-}" ] && [ -z "${KEEP_SCENE:-}" ]; then rm -rf "$scene"; fi
    return 0
}

# A signal (ctest's timeout, Ctrl+C) ends the script through its exit, so the clean-up runs too.
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
