#!/usr/bin/env bash
# Without a display a user can see, the viewer does not run unseen: no display at all, or only
# SDL's invisible offscreen or dummy driver, ends it at once with exit status 1 and the reason.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA

make_scene 'fullscreen=n\n'
for driver in "" offscreen dummy; do
    viewer_log="$scene/stderr.txt"
    (cd "$scene" && exec env -u DISPLAY -u WAYLAND_DISPLAY ${driver:+SDL_VIDEODRIVER=$driver} \
        "$PLEXARA" >"$scene/stdout.txt" 2>"$viewer_log") &
    viewer_pid=$!
    expect_exit 1 "no display${driver:+ ($driver driver)}" 10
    grep -q '^plexara: no display: .*; set DISPLAY or run under a desktop$' "$viewer_log" ||
        fail "no display${driver:+ ($driver driver)}: the reason is not on standard error"
done
echo "PASS"
