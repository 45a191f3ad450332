#!/usr/bin/env bash
# An installed copy (cmake --install into a temporary prefix): the programs, their data folder,
# the desktop entry and icons; started from a folder of its own, it reads its settings from the
# installed data folder, finds layer images there, and opens a model named by its path in a window
# titled after the file.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA
need_tools cmake xdotool xwininfo identify
model="${PLEXARA_CORPUS_DIR:-}/dxf/assimp__PinkEggFromLW.dxf"
need_corpus "$model"

make_folder
prefix="$scene/prefix"
cmake --install "${PLEXARA_BINARY_DIR:?}" --prefix "$prefix" >"$scene/install.txt" ||
    fail "cmake --install failed: $(cat "$scene/install.txt")"

for file in bin/plexara bin/plexara-inspect bin/plexara-render; do
    [ -x "$prefix/$file" ] || fail "$file not installed"
done
for file in font.bmp init.txt; do
    cmp -s "$prefix/share/plexara/data/$file" "$PLEXARA_SOURCE_DIR/data/$file" ||
        fail "share/plexara/data/$file is not the bundled one"
done

desktop="$prefix/share/applications/plexara.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
for line in 'Exec=plexara %f' 'Icon=plexara' 'MimeType=image/vnd.dxf;'; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks \"$line\""
done
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
fi
for size in 48 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/plexara.png"
    [ "$(identify -format '%wx%h %m' "$icon" 2>/dev/null)" = "${size}x${size} PNG" ] ||
        fail "no ${size}-pixel PNG icon at $icon"
done

# The settings come from the installed data folder, not from the source tree: a width only the
# installed init.txt has.
sed -i 's/^width = 800$/width = 640/' "$prefix/share/plexara/data/init.txt"
mkdir "$scene/elsewhere"
report=$(cd "$scene/elsewhere" && env -u DISPLAY "$prefix/bin/plexara-inspect" --model-only "$model") ||
    fail "the installed plexara-inspect could not read $model"
[[ "$report" == *'"width":640,'* ]] || fail "the installed settings were not read: $report"
[[ "$report" == *'"faceCount":'[1-9]* ]] || fail "no faces read from $model: $report"

start_xvfb
# A layer's image is found beside the model, else in the installed data folder.
if have_program PLEXARA_INSPECT && command -v jq >/dev/null 2>&1; then
    mkdir "$scene/models"
    cp "$PLEXARA_SOURCE_DIR/data/wood.jpg" "$scene/models/"
    rm "$prefix/share/plexara/data/wood.jpg"
    { printf '0\nSECTION\n2\nENTITIES\n'; face wood_jpg; face brick_bmp; face slate_bmp
      printf '0\nENDSEC\n0\nEOF\n'; } >"$scene/models/house.dxf"
    report=$(cd "$scene/elsewhere" && "$prefix/bin/plexara-inspect" ../models/house.dxf 2>/dev/null) ||
        fail "the installed plexara-inspect could not read house.dxf"
    textured=$(jq -c '[.layers[] | {(.name): .textured}] | add' <<<"$report")
    [ "$textured" = '{"wood_jpg":true,"brick_bmp":true,"slate_bmp":false}' ] ||
        fail "layer images of the installed copy: $textured"
fi

scene="$scene/elsewhere" VIEWER="$prefix/bin/plexara" start_viewer "$model"
window=$(TITLE='^Plexara - assimp__PinkEggFromLW\.dxf$' wait_window) ||
    fail "no window titled \"Plexara - assimp__PinkEggFromLW.dxf\"$(x_gone)"
expect_geometry "$window" 640x600+0+0 "the installed copy's window"
escape_to_end "$window" 0 "Escape"
echo "PASS"
