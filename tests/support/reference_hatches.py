#!/usr/bin/python3
"""The boundary paths of a DXF file's model-space solid hatches as python3-ezdxf makes them
(ezdxf.path.from_hatch, flattened to within a ten-thousandth of the drawing's size), printed as
one JSON object, for the tests that compare the filled hatches with an independent reading:

  {"hatches": [[[[x, y, z], ...], ...], ...]}   (each hatch, its paths, their points in world
                                                coordinates)

Exit status 2 when ezdxf cannot be imported, 1 when it cannot read the file."""
import json
import sys

try:
    import ezdxf
    from ezdxf import bbox, path
except ImportError:
    sys.exit(2)


def main(name):
    try:
        doc = ezdxf.readfile(name)
    except Exception:
        sys.exit(1)
    solid = [e for e in doc.modelspace() if e.dxftype() == "HATCH" and e.dxf.solid_fill]
    extent = bbox.extents(solid)
    size = extent.size.magnitude if extent.has_data else 1.0
    hatches = []
    for hatch in solid:
        paths = []
        for p in path.from_hatch(hatch):
            paths.append([[v.x, v.y, v.z] for v in p.flattening(size * 1e-4)])
        hatches.append(paths)
    print(json.dumps({"hatches": hatches}))


if __name__ == "__main__":
    main(sys.argv[1])
