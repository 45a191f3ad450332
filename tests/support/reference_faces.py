#!/usr/bin/python3
"""The model-space faces of a DXF file as python3-ezdxf reads them, printed as one JSON object,
for the tests that compare the opened-model reader with an independent reading:

  {"layers": {"NAME": [[[x, y, z] x 4], ...]}, "corrected": ["..."]}

Inserts are followed to any depth (each copy of an array, each placed by the transform ezdxf
gives the insert, composed with those around it), entities on layer "0" in a block take the
insert's layer, and faces of more than four corners become a fan of triangles from the
first corner. Where ezdxf is known to be wrong, the faces come from ezdxf's parsed entities
instead and "corrected" says what was done:
- a polyface with a record of fewer than three corners (an edge): ezdxf's virtual_entities()
  raises on it, which loses the whole mesh; its records are taken one by one, edges left out;
- a smoothed polygon mesh: ezdxf takes its first M x N vertices, frame and fitted surface
  mixed; the fitted surface (the vertices not flagged as frame control points, 73 x 74 of
  them) is what CAD programs show.
Exit status 2 when ezdxf cannot be imported, 1 when it cannot read the file."""
import json
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(2)

FRAME_VERTEX = 16


def four(points):
    points = [list(map(float, p)) for p in points]
    return points + [points[-1]] * (4 - len(points))


def fan(points):
    if len(points) <= 4:
        return [four(points)]
    return [four([points[0], points[k], points[k + 1]]) for k in range(1, len(points) - 1)]


class Reading:
    def __init__(self, doc):
        self.doc = doc
        self.layers = {}
        self.corrected = []
        self.matrix = None  # where the block being walked is placed; None in model space

    def add(self, layer, points):
        points = [p if p is not None else points[2] for p in points]  # a missing fourth corner
        if len(points) < 3:
            return
        if self.matrix is not None:
            points = list(self.matrix.transform_vertices(points))
        self.layers.setdefault(layer, []).extend(fan(points))

    def polyface(self, entity, layer):
        try:
            faces = [[face.dxf.get(f"vtx{i}") for i in range(4)] for face in entity.virtual_entities()]
            for face in faces:
                self.add(layer, face)
        except (KeyError, IndexError, ezdxf.DXFError):
            self.corrected.append(f"polyface on layer {layer}: read record by record")
            for record in entity.faces():
                self.add(layer, [v.dxf.location for v in record[:-1]])

    def polygon_mesh(self, entity, layer):
        m, n = entity.dxf.m_count, entity.dxf.n_count
        flags = entity.dxf.flags
        closed_m, closed_n = bool(flags & 1), bool(flags & 32)
        points = [v.dxf.location for v in entity.vertices]
        surface = [v.dxf.location for v in entity.vertices if not v.dxf.flags & FRAME_VERTEX]
        sm, sn = entity.dxf.get("m_smooth_density", 0), entity.dxf.get("n_smooth_density", 0)
        if flags & 4 and sm > 1 and sn > 1 and len(surface) == sm * sn:
            self.corrected.append(f"smoothed polygon mesh on layer {layer}: its {sm} x {sn} surface")
            points, m, n = surface, sm, sn
        else:
            cache = entity.get_mesh_vertex_cache()
            points = [cache[i, j] for i in range(m) for j in range(n)]
        rows = m - 1 + (closed_m and m > 2)
        columns = n - 1 + (closed_n and n > 2)
        for i in range(rows):
            for j in range(columns):
                a, b = i * n + j, i * n + (j + 1) % n
                c, d = ((i + 1) % m) * n + (j + 1) % n, ((i + 1) % m) * n + j
                self.add(layer, [points[a], points[b], points[c], points[d]])

    def mesh(self, entity, layer):
        with entity.edit_data() as data:
            for face in data.faces:
                self.add(layer, [data.vertices[k] for k in face])

    def walk(self, entities, inherited):
        for entity in entities:
            kind = entity.dxftype()
            if kind not in ("3DFACE", "POLYLINE", "MESH", "INSERT"):
                continue
            layer = entity.dxf.get("layer", "0")
            if layer == "0" and inherited is not None:
                layer = inherited
            if kind == "3DFACE":
                self.add(layer, [entity.dxf.get(f"vtx{i}") for i in range(4)])
            elif kind == "POLYLINE" and entity.is_poly_face_mesh:
                self.polyface(entity, layer)
            elif kind == "POLYLINE" and entity.is_polygon_mesh:
                self.polygon_mesh(entity, layer)
            elif kind == "MESH":
                self.mesh(entity, layer)
            elif kind == "INSERT" and self.doc.blocks.get(entity.dxf.name) is not None:
                arrayed = entity.dxf.get("column_count", 1) > 1 or entity.dxf.get("row_count", 1) > 1
                outer = self.matrix
                for copy in entity.multi_insert() if arrayed else [entity]:
                    placement = copy.matrix44()
                    self.matrix = placement if outer is None else placement @ outer
                    self.walk(self.doc.blocks.get(entity.dxf.name), layer)
                self.matrix = outer


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except (IOError, ezdxf.DXFError) as error:
        print(error, file=sys.stderr)
        sys.exit(1)
    reading = Reading(doc)
    reading.walk(doc.modelspace(), None)
    print(json.dumps({"layers": reading.layers, "corrected": reading.corrected}))


main()
