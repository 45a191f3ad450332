// MESH: the level-0 vertices (92, then 10/20/30 each) and the face list (93, then 90 each);
// the edge list, creases and overrides after them are passed over.
#include "dxf/entity_context.h"
#include "dxf/entities/subdivision_mesh.h"

bool readMesh(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    SubdivisionMesh mesh;
    // Codes 90 and 92 mean different things by position, so the part reached decides how they are
    // read; parts only move forward.
    enum class Part { head, vertices, faces, rest } part = Part::head;
    int64_t verticesLeft = 0, itemsLeft = 0;
    double point[3] = {0, 0, 0};
    bool pointOpen = false;
    bool entityClass = false;  // after "100 AcDbEntity", 92 counts proxy graphics bytes
    // A vertex is added once its coordinates are complete, which shows only when the next 10, the
    // face list or the end of the entity arrives.
    auto closePoint = [&] {
        if (!pointOpen) return;
        mesh.addVertex(point);
        --verticesLeft;
        pointOpen = false;
    };
    while (groups.nextOfEntity()) {
        int code = groups.code();
        if (code == 100) {
            // The next subclass marker clears this, so the 92 after it is taken as the vertex
            // count.
            entityClass = groups.valueIs("AcDbEntity");
        } else if (part == Part::head && code == 92 && !entityClass) {
            verticesLeft = groups.integer();
            part = Part::vertices;
        } else if (part == Part::vertices && (code == 10 || code == 20 || code == 30)) {
            if (code == 10) {
                closePoint();
                // Vertices beyond the declared count are dropped. With a count of 2, the third 10
                // finds 0 left and opens no point, so its 20 and 30 are ignored too.
                if (verticesLeft <= 0) continue;
                // A missing 20 or 30 then reads as 0, not as the previous vertex's value.
                point[1] = point[2] = 0;
                pointOpen = true;
            }
            if (pointOpen) point[code / 10 - 1] = groups.real();
        } else if ((part == Part::head || part == Part::vertices) && code == 93) {
            closePoint();
            itemsLeft = groups.integer();
            part = Part::faces;
        } else if (part == Part::faces && code == 90) {
            // The count is of list entries, not faces; entries past it are ignored.
            if (itemsLeft > 0) {
                mesh.addFaceItem(groups.integer());
                --itemsLeft;
            }
        } else if (part == Part::faces && code == 94) {
            part = Part::rest;
        } else {
            c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    // Without a face list, the last vertex is still open here.
    closePoint();
    if (!c.drawable(e)) return groups.atEntityStart();
    FaceSource source = c.source();
    MeshFaceLosses losses = mesh.forEachFace([&](const MeshFace& face) { c.emit(e, e.colour, face, source); });
    if (losses.missingVertex > 0) c.countSkipped(faceSourceName(source), Loss::missingVertex, losses.missingVertex);
    if (losses.tooFewCorners > 0) c.countSkipped(faceSourceName(source), Loss::tooFewCorners, losses.tooFewCorners);
    return groups.atEntityStart();
}
