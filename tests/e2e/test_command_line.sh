#!/usr/bin/env bash
# The programs' command lines: --help and --version on standard output with status 0, an unknown
# option with the usage on standard error and status 2, all without a display; and a model that
# cannot be opened: the viewer shows one box and ends with 1, the tools say why and end with 1.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo
make_folder
version=$(sed -n 's/^project(Plexara VERSION \([0-9.]*\) .*/\1/p' "$PLEXARA_SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# Runs PROGRAM ARGS... without a display; sets status, out and err.
run() {
    status=0
    (cd "$scene" && env -u DISPLAY "$@" >"$scene/out.txt" 2>"$scene/err.txt") || status=$?
    out=$(cat "$scene/out.txt")
    err=$(cat "$scene/err.txt")
}

# Fails unless the last run ended with STATUS, printed TEXT on STREAM (out or err) and nothing
# on the other stream.
expect_answer() {
    local want=$1 stream=$2 text=$3 what=$4 used quiet
    if [ "$stream" = out ]; then used=$out quiet=$err; else used=$err quiet=$out; fi
    [ "$status" = "$want" ] || fail "$what: exit status $status, not $want"
    [[ "$used" == *"$text"* ]] || fail "$what: \"$text\" not on standard $stream: $used"
    [ -z "$quiet" ] || fail "$what: unexpected output on the other stream: $quiet"
}

programs=(PLEXARA:plexara)
have_program PLEXARA_INSPECT && programs+=(PLEXARA_INSPECT:plexara-inspect)
have_program PLEXARA_RENDER && programs+=(PLEXARA_RENDER:plexara-render)
for entry in "${programs[@]}"; do
    variable=${entry%%:*}
    program=${!variable}
    name=${entry#*:}
    run "$program" --help
    expect_answer 0 out "usage: $name " "$name --help"
    run "$program" --version
    expect_answer 0 out "$name $version" "$name --version"
    run "$program" --no-such-option
    expect_answer 2 err "usage: $name " "$name --no-such-option"
done
run "$PLEXARA" --help
expect_answer 0 out "plexara MODEL" "plexara --help names the start with a model"

# The viewer: exactly one box, captioned "Error", and status 1 once it is answered (a second box
# after it would hold the viewer past the wait).
start_xvfb
start_viewer missing.dxf
box=$(wait_box "Error") || fail "no box for the missing model"
sleep 0.5
boxes=$(window_names | grep -c -x -e Error -e ERROR -e Chyba || true)
[ "$boxes" = 1 ] || fail "$boxes boxes on the screen: $(window_names | sort -u | tr '\n' '|')"
answer_box "Error" Return
expect_exit 1 "missing model"

# The box's text, as the tools see the same start: the file and the system's reason.
if have_program PLEXARA_RENDER; then
    status=0
    (cd "$scene" && "$PLEXARA_RENDER" missing.dxf >/dev/null 2>"$scene/err.txt") || status=$?
    [ "$status" = 1 ] || fail "plexara-render missing.dxf: exit status $status"
    expected='{"text":"Cannot open missing.dxf: No such file or directory","caption":"Error","buttons":"ok","icon":"error","owner":"none"}'
    [ "$(grep -c '^{' "$scene/err.txt")" = 1 ] && grep -qxF "$expected" "$scene/err.txt" ||
        fail "plexara-render missing.dxf said: $(cat "$scene/err.txt")"
fi
if have_program PLEXARA_INSPECT; then
    run "$PLEXARA_INSPECT" --model-only missing.dxf
    expect_answer 1 err "Cannot open missing.dxf: No such file or directory" "plexara-inspect missing.dxf"
fi
echo "PASS"
