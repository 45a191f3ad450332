#!/usr/bin/env python3
"""Writes a small house as DXF text (3DFACE only, metres): a ground floor of 10 x 10 m, four
walls 3 m high, a stair of ten steps of 0.25 m by 0.4 m going north (+y) from the middle of the
floor, x 4 to 6, y 5.2 to 9.2, up to a gallery along the north wall at 2.5 m, a table and a
roof. The LAYER table switches "roof" off and freezes "furniture". Usage: make_house.py PATH
[--origin X Y] (the house moved to survey-like coordinates)."""
import sys

def face(out, layer, corners, handle):
    out.append("0\n3DFACE\n5\n%X\n8\n%s\n" % (handle, layer))
    for i, (x, y, z) in enumerate(corners):
        out.append("%d\n%.6f\n%d\n%.6f\n%d\n%.6f\n" % (10 + i, x, 20 + i, y, 30 + i, z))

def main():
    path = sys.argv[1]
    ox, oy = 0.0, 0.0
    if "--origin" in sys.argv:
        at = sys.argv.index("--origin")
        ox, oy = float(sys.argv[at + 1]), float(sys.argv[at + 2])
    faces = []
    def flat(layer, x0, y0, x1, y1, z):
        faces.append((layer, [(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)]))
    def wall(layer, x0, y0, x1, y1, z0, z1):
        faces.append((layer, [(x0, y0, z0), (x1, y1, z0), (x1, y1, z1), (x0, y0, z1)]))
    flat("floor", 0, 0, 10, 10, 0)
    wall("walls", 0, 0, 10, 0, 0, 3)
    wall("walls", 10, 0, 10, 10, 0, 3)
    wall("walls", 10, 10, 0, 10, 0, 3)
    wall("walls", 0, 10, 0, 0, 0, 3)
    for step in range(10):
        y = 5.2 + 0.4 * step
        z = 0.25 * (step + 1)
        wall("stairs", 4, y, 6, y, z - 0.25, z)  # the riser
        flat("stairs", 4, y, 6, y + 0.4, z)      # the tread
    flat("gallery", 0, 9.2, 10, 10, 2.5)
    flat("furniture", 1, 1, 3, 2, 0.75)
    flat("roof", 0, 0, 10, 10, 3)
    out = ["0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n",
           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"]
    for name, flags, colour in [("floor", 0, 8), ("walls", 0, 2), ("stairs", 0, 1), ("gallery", 0, 4),
                                ("furniture", 1, 5), ("roof", 0, -3)]:
        out.append("0\nLAYER\n2\n%s\n70\n%d\n62\n%d\n" % (name, flags, colour))
    out.append("0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n")
    for handle, (layer, corners) in enumerate(faces, start=0x100):
        face(out, layer, [(x + ox, y + oy, z) for x, y, z in corners], handle)
    out.append("0\nENDSEC\n0\nEOF\n")
    with open(path, "w") as f:
        f.write("".join(out))

main()
