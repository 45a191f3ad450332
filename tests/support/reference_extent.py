#!/usr/bin/python3
"""The extent of a DXF file's model-space lines, curves, fills and faces as python3-ezdxf
makes them (the vertices of ezdxf.disassemble's primitives, inserts followed to any depth
through their virtual entities), printed as one JSON object, for the tests that compare the
opened-model reader with an independent reading:

  {"min": [x, y, z], "max": [x, y, z], "kinds": {"LINE": n, ...}, "thickness": true,
   "unbounded": [[base, direction, both ways], ...]}

Only the kinds the viewer draws as lines, curves and fills count (with faces and meshes), also
inside the blocks of inserts and dimensions and in multileaders; text is left out. Points take the header's style. Thickness is not swept by these
primitives: "thickness" says whether any entity has one. Exit status 2 when ezdxf cannot be
imported, 1 when it cannot read the file, 3 when nothing of those kinds is there.

ezdxf.bbox is not used: for a 2D polyline with a thickness and a tilted extrusion it gives an
extent beyond every vertex of the polyline's own path."""
import json
import sys

try:
    import ezdxf
    from ezdxf import disassemble
except ImportError:
    sys.exit(2)

DRAWN = {"LINE", "POINT", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE", "SOLID", "TRACE",
         "HATCH", "3DFACE", "MESH", "LEADER", "MLINE", "HELIX"}


def point_look(doc):
    """The header's point style, its relative sizes taken of the header's extent as no view is
    there to take them of."""
    mode = doc.header.get("$PDMODE", 0)
    size = doc.header.get("$PDSIZE", 0)
    if size > 0:
        return mode, size
    low, high = doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX")
    if low is None or high is None:
        return mode, 0
    low, high = (list(low) + [0, 0])[:3], (list(high) + [0, 0])[:3]
    if any(high[k] < low[k] for k in range(3)):
        return mode, 0
    diagonal = sum((high[k] - low[k]) ** 2 for k in range(3)) ** 0.5
    return mode, (-size / 100 if size < 0 else 0.05) * diagonal


def drawn(entities, look):
    for entity in entities:
        kind = entity.dxftype()
        if kind in ("INSERT", "DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "MULTILEADER", "MLEADER"):
            yield from drawn(entity.virtual_entities(), look)
        elif kind == "POINT" and look[0] != 0 and look[1] > 0:
            yield from entity.virtual_entities(look[1], look[0])
        elif kind in DRAWN:
            yield entity


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        sys.exit(1)
    kinds = {}
    chosen = []
    for entity in drawn(doc.modelspace(), point_look(doc)):
        kinds[entity.dxftype()] = kinds.get(entity.dxftype(), 0) + 1
        chosen.append(entity)
    points = list(disassemble.to_vertices(disassemble.to_primitives(chosen)))
    # Model space's rays and construction lines: no end to take, only where they run.
    unbounded = [[list(e.dxf.start), list(e.dxf.unit_vector), e.dxftype() == "XLINE"]
                 for e in doc.modelspace().query("RAY XLINE")]
    if not points:
        sys.exit(3)
    low = [min(p[axis] for p in points) for axis in range(3)]
    high = [max(p[axis] for p in points) for axis in range(3)]
    thick = any(e.dxf.hasattr("thickness") and e.dxf.thickness != 0 for e in chosen)
    print(json.dumps({"min": low, "max": high, "kinds": kinds, "thickness": thick, "unbounded": unbounded}))


if __name__ == "__main__":
    main(sys.argv[1])
