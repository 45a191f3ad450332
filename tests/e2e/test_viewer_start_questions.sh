#!/usr/bin/env bash
# The start-up questions: without data/init.txt the English question (No: a window); in Slovak
# with fullscreen=m, Yes on a display without an 800 x 600 mode gives the mode's detail box and
# the fallback question, and declining it ends with "Program se uzavrie." and exit status 0.
# With fullscreen=y the fallback accepted gives a window.
set -euo pipefail
. "$(dirname "$0")/viewer_lib.sh"
need_tools
trap cleanup EXIT
start_xvfb 1280x1024

make_scene -
start_viewer
answer_box "Start FullScreen?" Escape
window=$(wait_window) || fail "no window after No"
[ "$(geometry "$window")" = "800x600+0+0" ] || fail "No gave $(geometry "$window")"
press_until_exit "$window" Escape
expect_exit 0 "Escape"
rm -rf "$scene"

make_scene 'fullscreen=m\nlanguage=1\n'
start_viewer
answer_box "Nastavenie obrazovky (pocas behu pomocou F1)" Return
answer_box "Chyba pri inicializacii grafickeho rezimu" Return
answer_box "Chyba" Escape
answer_box "ERROR" Return
expect_exit 0 "declined fallback"
rm -rf "$scene"

make_scene 'fullscreen=y\n'
start_viewer
answer_box "Chyba pri inicializacii grafickeho rezimu" Return
answer_box "Chyba" Return
window=$(wait_window) || fail "no window after the fallback"
[ "$(geometry "$window")" = "800x600+0+0" ] || fail "fallback gave $(geometry "$window")"
press_until_exit "$window" Escape
expect_exit 0 "Escape"
echo "PASS"
