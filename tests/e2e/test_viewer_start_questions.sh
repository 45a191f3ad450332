#!/usr/bin/env bash
# The start-up questions: without data/init.txt the English question (No: a window); in Slovak
# with fullscreen=m, Yes on a display without an 800 x 600 mode gives the mode's detail box and
# the fallback question, and declining it ends with "Program se uzavrie." and exit status 0.
# With fullscreen=y the fallback accepted gives a window.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools xdotool xwininfo
start_xvfb

# The viewer's window at the screen origin, 800 x 600, and Escape ending the viewer with 0.
expect_window_escape() {
    local window
    window=$(wait_window) || fail "no window after $1"
    expect_geometry "$window" 800x600+0+0 "$1"
    escape_to_end "$window" 0 "Escape after $1"
}

make_scene -
start_viewer
answer_box "Start FullScreen?" Escape
expect_window_escape "No"

make_scene 'fullscreen=m\nlanguage=1\n'
start_viewer
answer_box "Nastavenie obrazovky (pocas behu pomocou F1)" Return
answer_box "Chyba pri inicializacii grafickeho rezimu" Return
answer_box "Chyba" Escape
answer_box "ERROR" Return
expect_exit 0 "declined fallback"

make_scene 'fullscreen=y\n'
start_viewer
answer_box "Chyba pri inicializacii grafickeho rezimu" Return
answer_box "Chyba" Return
expect_window_escape "the fallback"
echo "PASS"
