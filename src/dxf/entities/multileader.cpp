// MULTILEADER (MLEADER in some writers): its groups nest in brackets: the context (300
// "CONTEXT_DATA{" … 301 "}") holds the text and each leader (302 "LEADER{" … 303 "}"), a leader
// its lines (304 "LEADER_LINE{" … 305 "}"). Drawn: each line's vertices (world coordinates) to
// its leader's last point and on along the dogleg, an arrowhead at each line's start sized by
// the context's arrow size, and the text (304) at its location (12) in its plane (11) with its
// height (41), direction (13) and alignment (171), laid out as MTEXT is. The leader type after
// the context (170 = 0) leaves the lines out. A block content is not drawn.
#include <cmath>
#include <string>

#include "dxf/entities/planar_entity.h"
#include "dxf/text/text_content.h"
#include "dxf/text/text_layout.h"
#include "geometry/arrowhead.h"

namespace {

// More lines or vertices than any drawing holds are the file's fault; they are not taken.
constexpr size_t MAX_POINTS = 1 << 16;

struct LeaderLines {
    std::vector<std::vector<Point3>> lines;
    Point3 last, dogleg;
    double doglegLength = 0;
    bool lastGiven = false;
};

struct MultileaderGroups {
    enum class In { entity, context, leader, line } in = In::entity;
    std::vector<LeaderLines> leaders;
    size_t points = 0;
    MtextPlacement text;
    std::string content;
    bool hasText = false;
    double arrowSize = 0;
    Point3 normal = {0, 0, 1};
    int32_t leaderType = 1;
};

void takeAxis(Point3& p, int code, double value) { (&p.x)[code / 10 - 1] = value; }

void takeLineGroup(MultileaderGroups& m, int code, const GroupReader& groups) {
    if (code == 305) m.in = MultileaderGroups::In::leader;
    if ((code == 10 || code == 20 || code == 30) && !m.leaders.empty() && !m.leaders.back().lines.empty()) {
        std::vector<Point3>& line = m.leaders.back().lines.back();
        if (code == 10 && m.points++ < MAX_POINTS) line.emplace_back();
        if (!line.empty()) takeAxis(line.back(), code, groups.real());
    }
}

void takeLeaderGroup(MultileaderGroups& m, int code, const GroupReader& groups) {
    LeaderLines& leader = m.leaders.back();
    switch (code) {
    case 303: m.in = MultileaderGroups::In::context; break;
    case 304:
        m.in = MultileaderGroups::In::line;
        if (m.points++ < MAX_POINTS) leader.lines.emplace_back();
        break;
    case 10: case 20: case 30: takeAxis(leader.last, code, groups.real()), leader.lastGiven = true; break;
    case 11: case 21: case 31: takeAxis(leader.dogleg, code, groups.real()); break;
    case 40: leader.doglegLength = groups.real(); break;
    default: break;
    }
}

void takeContextGroup(MultileaderGroups& m, int code, const GroupReader& groups) {
    MtextPlacement& t = m.text;
    switch (code) {
    case 301: m.in = MultileaderGroups::In::entity; break;
    case 302:
        m.in = MultileaderGroups::In::leader;
        m.leaders.emplace_back();
        break;
    case 41: t.height = groups.real(); break;
    case 140: m.arrowSize = groups.real(); break;
    case 290: m.hasText = groups.integer() != 0; break;
    case 304: m.content.assign(groups.value()); break;
    case 11: case 21: case 31: takeAxis(m.normal, code, groups.real()); break;
    case 12: case 22: case 32: t.point[code / 10 - 1] = groups.real(); break;
    case 13: case 23: case 33:
        t.direction[code / 10 - 1] = groups.real();
        t.directionGiven = true;
        break;
    case 43: t.width = groups.real(); break;
    case 45: t.lineSpacing = groups.real(); break;
    case 171: t.attachment = std::min(std::max(groups.integer(), 1), 3); break;  // top left, centre, right
    default: break;
    }
}

void emitLeaders(EntityContext& c, const Entity& e, const MultileaderGroups& m) {
    for (const LeaderLines& leader : m.leaders) {
        for (const std::vector<Point3>& vertices : leader.lines) {
            std::vector<Point3> path = vertices;
            if (leader.lastGiven) path.push_back(leader.last);
            emitPath(c, e, path, c.source());
            Quad arrow;
            if (path.size() > 1 && arrowheadFace(path[0], path[1], m.normal, m.arrowSize, arrow)) emitFaces(c, e, {arrow}, c.source());
        }
        const Point3 end = leader.last + leader.dogleg * leader.doglegLength;
        if (leader.lastGiven && !leader.lines.empty() && isFinite(end)) emitPath(c, e, {leader.last, end}, c.source());
    }
}

void emitContent(EntityContext& c, const Entity& e, MultileaderGroups& m) {
    if (!m.hasText || m.content.empty()) return;
    for (int axis = 0; axis < 3; ++axis) m.text.extrusion[axis] = (&m.normal.x)[axis];
    MtextLayout layout = mtextLayout(m.text);
    PlacedText placed;
    placed.text = wrapLines(plainTextOfMtext(m.content), layout.wrapWidth);
    placed.quads = glyphQuads(placeGlyphs(placed.text, layout.alignX, layout.alignY, layout.lineStep), layout.transform);
    for (int axis = 0; axis < 3; ++axis) placed.insert[axis] = m.text.point[axis];
    placed.height = textHeight(m.text.height);
    c.emitText(e, e.colour, std::move(placed));
}

}  // namespace

bool readMultileader(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    MultileaderGroups m;
    using In = MultileaderGroups::In;
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        switch (m.in) {
        case In::line: takeLineGroup(m, code, groups); break;
        case In::leader: takeLeaderGroup(m, code, groups); break;
        case In::context: takeContextGroup(m, code, groups); break;
        case In::entity:
            if (code == 300) m.in = In::context;
            else if (code == 170) m.leaderType = groups.integer();
            else c.takeCommonGroup(e);
            break;
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    if (m.leaderType != 0) emitLeaders(c, e, m);
    emitContent(c, e, m);
    return groups.atEntityStart();
}
