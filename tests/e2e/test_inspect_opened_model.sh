#!/usr/bin/env bash
# plexara-inspect MODEL on an opened model, without a display: the faces by layer with each
# face's colour, the skipped entities with their counts, and the reading's report (faces by
# source entity, notes); segments beside the faces; a real file placed by an insert, when the
# corpus is there.
set -euo pipefail
. "$(dirname "$0")/e2e_lib.sh"
need_program PLEXARA_INSPECT
need_tools jq
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A red face on layer Walls (its LAYER-table colour green), a block of one BYBLOCK face with an
# invisible edge placed twice by a blue insert on layer Parts, and two entities that are not read.
groups() { printf '%3s\n%s\n' "$@"; }
{
    groups 0 SECTION 2 TABLES 0 TABLE 2 LAYER 0 LAYER 2 Walls 62 3 0 ENDTAB 0 ENDSEC
    groups 0 SECTION 2 BLOCKS 0 BLOCK 2 Part 10 0 20 0 30 0
    groups 0 3DFACE 8 0 62 0 70 1 10 0 20 0 30 0 11 1 21 0 31 0 12 1 22 1 32 0
    groups 0 ENDBLK 0 ENDSEC
    groups 0 SECTION 2 ENTITIES
    groups 0 3DFACE 8 Walls 62 1 10 0 20 0 30 0 11 1 21 0 31 0 12 1 22 1 32 1 13 0 23 1 33 1
    groups 0 INSERT 8 Parts 62 5 2 Part 10 5 20 0 30 0 70 2 44 3
    groups 0 3DSOLID 0 3DSOLID 0 ENDSEC 0 EOF
} >"$work/model.dxf"

json=$(env -u DISPLAY "$PLEXARA_INSPECT" --model-only --faces "$work/model.dxf") || fail "plexara-inspect failed"
check() {
    local what=$1 filter=$2 want=$3 got
    got=$(jq -c "$filter" <<<"$json")
    [ "$got" = "$want" ] || fail "$what: $got, not $want"
}
check "faces by layer" '[.layers[] | {name, faceCount}]' '[{"name":"Walls","faceCount":1},{"name":"Parts","faceCount":2}]'
check "the layer table's colour" '[.layers[].tableColour]' '[[0,255,0],null]'
check "each face's colour" '[.layers[].faces[].colour]' '[[255,0,0],[0,0,255],[0,0,255]]'
check "hidden edges" '[.layers[].faces[].hiddenEdges]' '[0,1,1]'
check "the array's copies" '[.layers[1].faces[].vertices[0]]' '[[5,0,0],[8,0,0]]'
check "skipped" '.skipped' '{"3DSOLID":2}'
check "faces by source" '.report.facesBySource' '{"3DFACE":1,"3DFACE via INSERT":2}'
check "notes" '.report.notes' '["2 3DSOLID not shown (ACIS bodies are not read)"]'
check "extent" '.report.bounds' '[[0,0,0],[9,1,1]]'

# Lines beside the faces: a red LINE on layer Walls reaching beyond the faces, and a block of one
# BYBLOCK line placed by a blue insert on layer Parts.
{
    groups 0 SECTION 2 BLOCKS 0 BLOCK 2 Edge 10 0 20 0 30 0
    groups 0 LINE 8 0 62 0 10 0 20 0 30 0 11 0 21 2 31 0
    groups 0 ENDBLK 0 ENDSEC
    groups 0 SECTION 2 ENTITIES
    groups 0 3DFACE 8 Walls 10 0 20 0 30 0 11 1 21 0 31 0 12 1 22 1 32 0
    groups 0 LINE 8 Walls 62 1 10 -1 20 0 30 0 11 4 21 0 31 3
    groups 0 INSERT 8 Parts 62 5 2 Edge 10 7 20 0 30 0
    groups 0 ENDSEC 0 EOF
} >"$work/lines.dxf"
json=$(env -u DISPLAY "$PLEXARA_INSPECT" --model-only --faces "$work/lines.dxf") || fail "plexara-inspect failed on lines"
check "segments beside each layer's faces" '[.layers[] | {name, faceCount, segments}]' \
    '[{"name":"Walls","faceCount":1,"segments":[{"vertices":[[-1,0,0],[4,0,3]],"colour":[255,0,0]}]},{"name":"Parts","faceCount":0,"segments":[{"vertices":[[7,0,0],[7,2,0]],"colour":[0,0,255]}]}]'
check "segments by source" '.report.segmentsBySource' '{"LINE":1,"LINE via INSERT":1}'
check "the extent of faces and segments" '.report.bounds' '[[-1,0,0],[7,2,3]]'
check "nothing noted" '.report.notes' '[]'

corpus=${PLEXARA_CORPUS_DIR:-$PLEXARA_SOURCE_DIR/../shared/corpus}/dxf
if [ -f "$corpus/neg__assimp__wuson.dxf" ]; then
    json=$(env -u DISPLAY "$PLEXARA_INSPECT" --model-only "$corpus/neg__assimp__wuson.dxf") || fail "wuson"
    check "a polyface in a block placed by an insert" '[.layers[] | {name, faceCount}]' '[{"name":"Meshes","faceCount":3732}]'
    check "its source" '.report.facesBySource' '{"POLYFACE via INSERT":3732}'
fi
echo "PASS"
