#!/usr/bin/env bash
# The Windows programs as a user gets them: the zip of scripts/build-windows unpacked into a
# folder of its own, plexara.exe started there under wine on a private Xvfb, looked at through
# screenshots, its boxes answered with xdotool, Escape pressed, exit statuses checked:
#   - --version answers on standard output;
#   - the bundled scene draws in an 800 x 600 window titled "Plexara" (the picture is kept as
#     SHOT, default build-windows/scene-wine.png), Escape ends it with 0;
#   - an opened model's window is titled "Plexara - house.dxf" and shows the model, also when
#     the file is dropped on the scene's window (X's drag and drop, which wine turns into
#     WM_DROPFILES);
#   - a model that is not there gives one box with the reason, then exit 1;
#   - the scene asked to run full-screen on bare Xvfb (which has one mode, its own size): the
#     display change fails into the system's reason and the "continue in a window?" question,
#     Yes goes on in a window;
#   - the same inside a wine desktop of 800 x 600: the change succeeds and the borderless
#     window covers the desktop.
# And plexara-render.exe draws the bundled scene as the Linux build's plexara-render does (when
# that is built: build/plexara-render, or PLEXARA_RENDER).
# Needs: build-windows/plexara-windows.zip, wine64, Xvfb, xdotool, ImageMagick, unzip.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export PLEXARA_SOURCE_DIR=$root
# shellcheck source=../e2e/e2e_lib.sh
source "$root/tests/e2e/e2e_lib.sh"
need_tools xdotool import convert unzip xwininfo
zip=$root/build-windows/plexara-windows.zip
[ -f "$zip" ] || skip "no $zip (scripts/build-windows makes it)"
shot_file=${SHOT:-$root/build-windows/scene-wine.png}

# The programs run through wine-run, the way ctest runs the tests.
export PLEXARA=$here/wine-run VIEWER=$here/wine-run
cleanup_windows() {
    cleanup
    "$here/wine-run" --stop
}
trap cleanup_windows EXIT

start_xvfb 1280x1024
unpacked=$(mktemp -d)
unzip -q "$zip" -d "$unpacked"
folder=$unpacked/plexara-windows
trap 'cleanup_windows; rm -rf "$unpacked"' EXIT

# A fresh copy of the unpacked folder in $scene, with INIT as its data/init.txt when given.
windows_scene() {
    make_folder
    cp -r "$folder/." "$scene/"
    if [ -n "${1:-}" ]; then printf '%b' "$1" >"$scene/data/init.txt"; fi
}

# The id of a visible window titled exactly CAPTION (wine's boxes are windows of the program,
# found like its main window); bounded wait (15 s).
wine_window() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        if [ -n "${viewer_pid:-}" ] && ! kill -0 "$viewer_pid" 2>/dev/null; then break; fi
        sleep 0.1
    done
    echo "no window \"$1\"; windows: $(window_names | sort -u | tr '\n' '|')$(x_gone)" >&2
    return 1
}

# Answers the box titled CAPTION with KEY (default Return). There is no window manager: the box
# gets the keyboard through windowfocus, not windowactivate.
answer_wine_box() {
    local id
    id=$(wine_window "$1") || fail "the box \"$1\" did not appear"
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$id" key "${2:-Return}" 2>/dev/null || true
        wait_gone "$id" 3 && return 0
    done
    fail "the box \"$1\" stayed after ${2:-Return}"
}

press_escape() {
    xdotool windowfocus --sync "$1" key Escape 2>/dev/null || true
}

echo "-- --version"
version=$("$here/wine-run" "$folder/plexara.exe" --version)
[[ "$version" == "plexara "* ]] || fail "--version printed \"$version\""

echo "-- the bundled scene in a window"
windows_scene
start_viewer plexara.exe
id=$(wine_window Plexara) || fail "no scene window"
sleep 3  # a few frames
# Unmanaged, wine draws the frame inside the X window: the client area is 800 x 600 within it.
outer=$(geometry "$id")
width=${outer%%x*} height=${outer#*x} height=${height%%+*}
holds "$width >= 800 && $width <= 820 && $height >= 600 && $height <= 640" ||
    fail "the scene's window is $outer, not 800 x 600 and a frame"
shot "$scene/scene.png"
client=$outer
lit=$(bright_fraction "$scene/scene.png" "$client")
holds "$lit > 0.2" || fail "the scene's window is dark ($lit bright)"
convert "$scene/scene.png" -crop "$client" +repage "$shot_file"
press_escape "$id"
expect_exit 0 "Escape in the scene"

echo "-- an opened model"
windows_scene
mkdir -p "$scene/models"
cp "$root/data/1.dxf" "$scene/models/house.dxf"
start_viewer plexara.exe 'models\house.dxf'
id=$(wine_window "Plexara - house.dxf") || fail "no window titled after the model"
sleep 2
shot "$scene/model.png"
lit=$(bright_fraction "$scene/model.png" "$(geometry "$id")")
holds "$lit > 0.02" || fail "the opened model's window shows nothing ($lit bright)"
press_escape "$id"
expect_exit 0 "Escape with an opened model"

echo "-- a model dropped on the scene's window"
windows_scene
mkdir -p "$scene/models"
cp "$root/data/1.dxf" "$scene/models/house.dxf"
start_viewer plexara.exe
id=$(wine_window Plexara) || fail "no scene window"
send_drop "$id" "$scene/models/house.dxf"
wine_window "Plexara - house.dxf" >/dev/null || fail "the dropped model's title did not come"
press_escape "$(wine_window "Plexara - house.dxf")"
expect_exit 0 "Escape after a drop"

echo "-- a model that is not there"
windows_scene
start_viewer plexara.exe nothere.dxf
wine_window Error >/dev/null || fail "no box for the missing model"
answer_wine_box Error
# A second box would wait for its answer and keep the program from ending.
expect_exit 1 "a missing model"
# What the box said, as the Windows build's own inspector records it.
(cd "$scene" && "$here/wine-run" plexara-inspect.exe nothere.dxf >inspect.out 2>&1) || true
grep -q 'Cannot open nothere.dxf: No such file or directory' "$scene/inspect.out" ||
    fail "plexara-inspect.exe does not name the reason: $(head -c 300 "$scene/inspect.out")"

echo "-- plexara-render.exe draws the picture Linux's plexara-render draws"
linux_render=${PLEXARA_RENDER:-$root/build/plexara-render}
if [ -x "$linux_render" ]; then
    windows_scene
    (cd "$scene" && "$here/wine-run" plexara-render.exe --frames 3 --out windows.png . >render.txt 2>&1) ||
        fail "plexara-render.exe: $(tail -3 "$scene/render.txt")"
    (cd "$scene" && "$linux_render" --frames 3 --out linux.png . >/dev/null 2>&1) || fail "plexara-render failed"
    # The C libraries' sines differ in their last bits: a few edge pixels may fall otherwise.
    differing=$(compare -metric AE "$scene/windows.png" "$scene/linux.png" null: 2>&1 || true)
    holds "$differing <= 480" || fail "the pictures differ in $differing of 480000 pixels"
    echo "   $differing of 480000 pixels differ"
else
    echo "   skipped: no Linux plexara-render built ($linux_render)"
fi

# The full-screen checks come last: the size a wine desktop was given may outlive its program.
echo "-- full-screen on a display without the mode"
windows_scene 'width = 800\nheight = 600\ncolorbit = 32\nfullscreen = y\n'
start_viewer plexara.exe
wine_window "Chyba pri inicializacii grafickeho rezimu" >/dev/null || fail "no box for the refused mode"
answer_wine_box "Chyba pri inicializacii grafickeho rezimu"
answer_wine_box Chyba Return
id=$(wine_window Plexara) || fail "no window after going on in a window"
press_escape "$id"
expect_exit 0 "Escape after going on in a window"

echo "-- full-screen inside a wine desktop of 800 x 600"
windows_scene 'width = 800\nheight = 600\ncolorbit = 32\nfullscreen = y\n'
start_viewer explorer /desktop=plexara,800x600 plexara.exe
desktop=$(wine_window "plexara - Wine desktop") || fail "no wine desktop"
sleep 4
shot "$scene/fullscreen.png"
lit=$(bright_fraction "$scene/fullscreen.png" "$(geometry "$desktop")")
holds "$lit > 0.2" || fail "the full-screen scene is dark ($lit bright)"
[ -z "$(xdotool search --name '^Chyba' 2>/dev/null | head -1)" ] || fail "a box came up in the desktop"
xdotool windowfocus --sync "$desktop" key Escape 2>/dev/null || true
expect_exit 0 "Escape in full-screen" 20

echo "e2e under wine: every check passed"
