#!/usr/bin/python3
"""The extent of a DXF file's model-space lines, curves, fills and faces as python3-ezdxf
makes them (the vertices of ezdxf.disassemble's primitives, inserts followed to any depth
through their virtual entities), printed as one JSON object, for the tests that compare the
opened-model reader with an independent reading:

  {"min": [x, y, z], "max": [x, y, z], "kinds": {"LINE": n, ...}, "thickness": true}

Only the kinds the viewer draws as lines, curves and fills count (with faces and meshes), also
inside the blocks of inserts and dimensions; text is left out. Thickness is not swept by these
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
         "HATCH", "3DFACE", "MESH"}


def drawn(entities):
    for entity in entities:
        kind = entity.dxftype()
        if kind in ("INSERT", "DIMENSION"):
            yield from drawn(entity.virtual_entities())
        elif kind in DRAWN:
            yield entity


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        sys.exit(1)
    kinds = {}
    chosen = []
    for entity in drawn(doc.modelspace()):
        kinds[entity.dxftype()] = kinds.get(entity.dxftype(), 0) + 1
        chosen.append(entity)
    points = list(disassemble.to_vertices(disassemble.to_primitives(chosen)))
    if not points:
        sys.exit(3)
    low = [min(p[axis] for p in points) for axis in range(3)]
    high = [max(p[axis] for p in points) for axis in range(3)]
    thick = any(e.dxf.hasattr("thickness") and e.dxf.thickness != 0 for e in chosen)
    print(json.dumps({"min": low, "max": high, "kinds": kinds, "thickness": thick}))


if __name__ == "__main__":
    main(sys.argv[1])
