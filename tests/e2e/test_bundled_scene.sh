#!/usr/bin/env bash
# The bundled data/ as the viewer reads it: the scene is made, no message box is shown, every
# layer is textured from an image that is in data/, and the display-free model-only reading
# finds the same layers.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA_INSPECT
need_tools jq
start_xvfb

full=$("$PLEXARA_INSPECT" "$PLEXARA_SOURCE_DIR") || fail "plexara-inspect failed"
[ "$(jq '.sceneError' <<<"$full")" = false ] || fail "sceneError set"
[ "$(jq -c '.messages' <<<"$full")" = "[]" ] || fail "messages: $(jq -c '.messages' <<<"$full")"
[ "$(jq '.layers | length' <<<"$full")" -ge 2 ] || fail "fewer than two layers"
untextured=$(jq -r '.layers[] | select(.textured != true or .texture == 0) | .name' <<<"$full")
[ -z "$untextured" ] || fail "untextured layers: $untextured"
# At least one BMP and one JPEG, each a file of the folder.
jq -r '.layers[].name' <<<"$full" | grep -qi '\.bmp$' || fail "no BMP-textured layer"
jq -r '.layers[].name' <<<"$full" | grep -qi '\.jpe\?g$' || fail "no JPEG-textured layer"
for name in $(jq -r '.layers[].name' <<<"$full"); do
    [ -f "$PLEXARA_SOURCE_DIR/data/$name" ] || fail "layer $name names no file in data/"
done
[ "$(jq '.settings.ask' <<<"$full")" = false ] || fail "the bundled settings ask the question"

# Without a display; the texture step, which writes the dot into the layer names, is skipped.
model=$(env -u DISPLAY "$PLEXARA_INSPECT" --model-only "$PLEXARA_SOURCE_DIR") || fail "--model-only failed"
[ "$(jq '.sceneError' <<<"$model")" = false ] || fail "sceneError set (--model-only)"
[ "$(jq -c '.messages' <<<"$model")" = "[]" ] || fail "messages (--model-only): $(jq -c '.messages' <<<"$model")"
shape='[.layers[] | [.slot, (.name | sub("_"; ".")), .faceCount, .capacity]]'
[ "$(jq -c "$shape" <<<"$model")" = "$(jq -c "$shape" <<<"$full")" ] ||
    fail "layers differ: $(jq -c "$shape" <<<"$model") vs $(jq -c "$shape" <<<"$full")"

# A window size the display cannot give does not matter to what is read.
make_folder
cp -r "$PLEXARA_SOURCE_DIR/data" "$scene/data"
printf 'width=100000\nfullscreen=n\n' >"$scene/data/init.txt"
wide=$("$PLEXARA_INSPECT" "$scene") || fail "plexara-inspect failed with width=100000"
[ "$(jq '.settings.width' <<<"$wide")" = 100000 ] || fail "width not read"
[ "$(jq -c "$shape" <<<"$wide")" = "$(jq -c "$shape" <<<"$full")" ] || fail "layers differ with width=100000"
echo "ok"
