#!/usr/bin/python3
"""Writes drawings twice with python3-ezdxf, as DXF text and as binary DXF, for the test that
reads both forms to the same model:

  binary_twins.py FOLDER [BINARY_FILE ...]

FOLDER gets NAME.dxf and NAME.bin.dxf for each drawing made here (R12 and R2010 of the same
content: faces, meshes, a block placed twice, lines, curves, fills, texts, colours), and for each BINARY_FILE
given, its text form beside its copy. Exit status 2 when ezdxf cannot be imported."""
import os
import shutil
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(2)


def content(doc):
    doc.layers.add("Walls", color=3)
    doc.layers.add("Notes", color=1)
    block = doc.blocks.new(name="Post", base_point=(1, 0, 0))
    block.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 2)])
    block.add_text("post", dxfattribs={"height": 0.5, "layer": "0"})
    msp = doc.modelspace()
    msp.add_3dface([(0, 0, 0), (10, 0, 0), (10, 5, 3)], dxfattribs={"layer": "Walls", "color": 5})
    msp.add_3dface([(0.1, 0.2, 0.3), (1e-7, 2.5e10, -3), (7, 8, 9), (1, 2, 3)], dxfattribs={"invisible": 5})
    mesh = msp.add_polyface()
    mesh.append_faces([[(0, 0, 0), (1, 0, 0), (1, 1, 1)], [(0, 0, 0), (1, 1, 1), (0, 1, 0), (0.5, 0.5, 5)]])
    grid = msp.add_polymesh((3, 2))
    for m in range(3):
        for n in range(2):
            grid.set_mesh_vertex((m, n), (m, n, m * n * 0.25))
    msp.add_blockref("Post", (20, 0, 0), dxfattribs={"xscale": 2, "rotation": 30, "layer": "Walls"})
    msp.add_blockref("Post", (0, 20, 0), dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_line((0, 0, 0), (3, 4, 5))
    msp.add_circle((5, 5, 0), 2, dxfattribs={"thickness": 1.5})
    msp.add_arc((0, 0, 0), 3, 10, 200, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={"color": 2})
    msp.add_text("Hello %%d", dxfattribs={"height": 2, "layer": "Notes", "halign": 1, "align_point": (5, 5)})
    if doc.dxfversion > "AC1009":
        msp.add_mtext("two\\Plines", dxfattribs={"char_height": 1.5, "insert": (0, -5, 0), "true_color": 0x336699})
        msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (4, 0, 0.2, 0.2, 0), (4, 3)], format="xyseb", close=True)
        hatch = msp.add_hatch(color=4)
        hatch.paths.add_polyline_path([(0, 0), (6, 0), (6, 6), (0, 6)], is_closed=True)
        msp.add_spline([(0, 0, 0), (1, 2, 0), (3, 1, 1), (5, 4, 0)])
        cube = msp.add_mesh()
        with cube.edit_data() as data:
            data.vertices = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
            data.faces = [(0, 1, 2, 3)]


def main():
    folder = sys.argv[1]
    for version in ("R12", "R2010"):
        doc = ezdxf.new(version)
        content(doc)
        doc.saveas(os.path.join(folder, version + ".dxf"))
        doc.saveas(os.path.join(folder, version + ".bin.dxf"), fmt="bin")
    for path in sys.argv[2:]:
        name = os.path.basename(path)
        shutil.copy(path, os.path.join(folder, name + ".bin.dxf"))
        ezdxf.readfile(path).saveas(os.path.join(folder, name + ".dxf"))


main()
