#!/usr/bin/python3
"""The TEXT and MTEXT entities of a DXF file's model space as python3-ezdxf reads them, with the
visible ATTRIBs of its inserts and the texts of the blocks that inserts and dimensions place
(ezdxf's virtual entities, to any depth), printed as one JSON list, for the test that compares
where the viewer sets its glyphs:

  TEXT:  {"type", "text", "alignment": ezdxf's name ("LEFT", "MIDDLE_CENTER", "FIT", ...),
          "first", "second": the alignment points, "along", "up": unit vectors of the text's
          line and of its height, all in world coordinates, "height", "backward", "upsideDown"}
  MTEXT: {"type", "text": its plain text, "insert", "along", "up", "height", "attachment"}

Exit status 2 when ezdxf cannot be imported, 1 when it cannot read the file."""
import json
import math
import sys

try:
    import ezdxf
    from ezdxf.math import Vec3
except ImportError:
    sys.exit(2)


def wcs(ocs, v):
    return list(ocs.to_wcs(Vec3(v)))


def text_entry(e):
    ocs = e.ocs()
    alignment = e.get_align()
    first, second = Vec3(e.dxf.insert), Vec3(e.dxf.get("align_point", e.dxf.insert))
    if alignment in ("ALIGNED", "FIT"):
        angle = (second - first).angle
    else:
        angle = math.radians(e.dxf.rotation)
    along = Vec3(math.cos(angle), math.sin(angle), 0)
    up = Vec3(-math.sin(angle), math.cos(angle), 0)
    flags = e.dxf.text_generation_flag
    return {"type": "TEXT", "text": e.plain_text(), "alignment": alignment, "first": wcs(ocs, first),
            "second": wcs(ocs, second), "along": list(ocs.to_wcs(along)), "up": list(ocs.to_wcs(up)),
            "height": e.dxf.height, "backward": bool(flags & 2), "upsideDown": bool(flags & 4)}


def mtext_entry(e):
    along = Vec3(e.get_text_direction()).normalize()
    up = Vec3(e.dxf.extrusion).normalize().cross(along)
    return {"type": "MTEXT", "text": e.plain_text(), "insert": list(e.dxf.insert), "along": list(along),
            "up": list(up), "height": e.dxf.char_height, "attachment": e.dxf.attachment_point}


def collect(e, entries):
    kind = e.dxftype()
    if kind in ("TEXT", "ATTRIB"):
        if kind == "TEXT" or not e.dxf.flags & 1:
            entries.append(text_entry(e))
    elif kind == "MTEXT":
        entries.append(mtext_entry(e))
    elif kind in ("INSERT", "DIMENSION"):
        for part in e.virtual_entities():
            collect(part, entries)
        for attrib in getattr(e, "attribs", []):
            collect(attrib, entries)


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except (IOError, ezdxf.DXFError):
        sys.exit(1)
    entries = []
    for e in doc.modelspace():
        collect(e, entries)
    print(json.dumps(entries))


main()
