#!/usr/bin/env bash
# Where no GL context can be had the viewer says so in its own box and ends with 1: a driver
# that cannot be loaded (GLX refuses, which Xlib would answer by ending the process with its
# own text), and an address-space limit too small for the driver, which is told before the
# driver is touched. Under a limit it fits in, the driver does not die in its own code.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo
start_xvfb
make_scene 'fullscreen=n\n'
NEAR=1 write_model A
mv "$scene/data/1.dxf" "$scene/house.dxf"

LIBGL_DRIVERS_PATH="$scene/no-drivers" start_viewer house.dxf
answer_box "ERROR" Return
expect_exit 1 "no driver"
grep -q "X Error of failed request" "$scene/stderr.txt" && fail "Xlib ended the viewer"
grep -q "the X server refused a request" "$scene/stderr.txt" || fail "the X error was not told"

start_viewer_limited() {
    viewer_log="$scene/stderr.txt"
    (cd "$scene" && ulimit -v "$1" && exec "$PLEXARA" house.dxf >"$scene/stdout.txt" 2>"$viewer_log") &
    viewer_pid=$!
}
start_viewer_limited 300000
answer_box "Error" Return
expect_exit 1 "too little address space"
grep -q "needs at least 512 MB of address space" "$scene/stderr.txt" || fail "the need was not told"

# Before, llvmpipe's threads each took a malloc arena of 64 MB and the driver died at ~1 GB.
for limit in 600000 900000 1200000; do
    start_viewer_limited "$limit"
    window=$(TITLE='^Plexara - house.dxf$' wait_window) || fail "no window under ulimit -v $limit"
    escape_to_end "$window" 0 "Escape under ulimit -v $limit"
done
if have_program PLEXARA_RENDER; then
    (cd "$scene" && ulimit -v 900000 && "$PLEXARA_RENDER" --out limited.png house.dxf 2>/dev/null) ||
        fail "plexara-render under ulimit -v 900000"
    status=0
    (cd "$scene" && ulimit -v 300000 && "$PLEXARA_RENDER" --out small.png house.dxf 2>/dev/null) || status=$?
    [ "$status" = 1 ] || fail "plexara-render with too little address space: status $status, not 1"
fi
echo "PASS"
