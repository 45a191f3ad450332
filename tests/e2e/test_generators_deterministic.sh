#!/usr/bin/env bash
# The committed data/ files, icon header and desktop icons are exactly what the generators write:
# running them again into a fresh folder gives the same bytes.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
source_dir="${PLEXARA_SOURCE_DIR:?}"
tools_dir="${PLEXARA_BINARY_DIR:?}/tools"

# A build without the generators (-DPLEXARA_TOOLS=OFF) has nothing to compare.
for generator in gen_font gen_textures gen_scene gen_icon; do
    [ -x "$tools_dir/$generator" ] || skip "$generator not built"
done
make_folder
out=$scene

"$tools_dir/gen_font" "$out" >/dev/null
"$tools_dir/gen_textures" "$out" >/dev/null
"$tools_dir/gen_scene" "$out" >/dev/null
"$tools_dir/gen_icon" "$out" "$out" >/dev/null

status=0
for file in font.bmp brick.bmp tiles.bmp wood.jpg crate.jpg stone.jpg 1.dxf; do
    if ! cmp -s "$out/$file" "$source_dir/data/$file"; then
        echo "data/$file differs from what the generators write now" >&2
        status=1
    fi
done
if ! cmp -s "$out/program_icon.h" "$source_dir/src/platform/program_icon.h"; then
    echo "src/platform/program_icon.h differs from what gen_icon writes now" >&2
    status=1
fi
for size in 48 256; do
    if ! cmp -s "$out/plexara-$size.png" "$source_dir/packaging/icons/plexara-$size.png"; then
        echo "packaging/icons/plexara-$size.png differs from what gen_icon writes now" >&2
        status=1
    fi
done
[ "$status" = 0 ] || fail "generated files differ from the committed ones"
echo "ok"
