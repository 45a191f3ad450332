#!/usr/bin/env bash
# The Xvfb that scripts/test and .ci/run start where there is no display: a free number (one
# whose lock another server holds is passed over), and a plain failure when none can be had.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb xdpyinfo
. "$PLEXARA_SOURCE_DIR/scripts/lib/xvfb.sh"
make_folder
unset DISPLAY

# A server that cannot start: no display, a status, and a line that says so.
mkdir "$scene/bin"
printf '#!/bin/sh\nexit 1\n' >"$scene/bin/Xvfb"
chmod +x "$scene/bin/Xvfb"
status=0
out=$(PATH="$scene/bin:$PATH" start_private_xvfb 300 2>&1) || status=$?
[ "$status" = 1 ] || fail "a failing Xvfb gave status $status"
[[ "$out" == *"no Xvfb could be started"* ]] || fail "no reason given: $out"

# A number whose lock is held is passed over.
first=$(( 300 + $$ % 50 ))
taken=""
if [ ! -e "/tmp/.X$first-lock" ]; then
    echo "     1" >"/tmp/.X$first-lock"
    taken=1
fi
start_private_xvfb "$first" || fail "no Xvfb on a free number"
[ -n "$taken" ] && rm -f "/tmp/.X$first-lock"
[ "$DISPLAY" != ":$first" ] || fail "the taken number $first was used"
xdpyinfo >/dev/null 2>&1 || fail "DISPLAY $DISPLAY does not answer"
kill "$xvfb_pid"
echo "PASS"
