/*
 * Judges whether a 2D outline can be filled and cuts it into triangles. Both jobs rest on the sign
 * of Cross, which tells the side of a line a point lies on. OutlineProblem runs its cheap tests
 * first and ends with a trial TriangulateOutline, the function the extrusion builder calls for its
 * caps.
 */
#include "engine/render/Outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace hl {

namespace {

float Cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Tests the segment's bounding box alone, so it is right just for a p already known to lie on the
// line through a and b.
bool OnSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Touching counts: two edges of a simple polygon meet only at the point they share.
bool SegmentsMeet(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // A true crossing has each segment's ends strictly on opposite sides of the other; a zero
    // leaves the case to the touching tests below.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && OnSegment(a, c, d)) || (d2 == 0 && OnSegment(b, c, d)) || (d3 == 0 && OnSegment(c, a, b)) ||
           (d4 == 0 && OnSegment(d, a, b));
}

bool InsideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    // For a counter-clockwise triangle; points on its edges count as inside so no ear swallows one.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

float OutlineDoubleArea(const std::vector<Vec2>& outline) {
    float sum = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % outline.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

std::string OutlineProblem(const std::vector<Vec2>& outline) {
    const std::size_t n = outline.size();
    if (n < 3) return "has " + std::to_string(n) + " points, an outline needs at least 3";
    for (std::size_t i = 0; i < n; ++i)
        if (outline[i] == outline[(i + 1) % n])
            return "points " + std::to_string(i) + " and " + std::to_string((i + 1) % n) + " are the same";
    // Edges that share a point are neighbours; every other pair must stay apart.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            // The second condition covers the closing edge, which shares point 0 with edge 0.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsMeet(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n]))
                return "edges " + std::to_string(i) + " and " + std::to_string(j) + " cross (the outline must not cross itself)";
        }
    if (std::abs(OutlineDoubleArea(outline)) < 1e-8f) return "encloses no area";
    // An empty list must not reach Emit, which would take it for a fan and fill a concave outline
    // wrongly.
    if (TriangulateOutline(outline).empty()) return "cannot be filled (points too close to a line)";
    return {};
}

std::vector<std::uint32_t> TriangulateOutline(const std::vector<Vec2>& outline) {
    const std::size_t n = outline.size();
    std::vector<std::uint32_t> out;
    if (n < 3) return out;
    const bool ccw = OutlineDoubleArea(outline) > 0;
    // Work on a counter-clockwise order, then give the triangles back in the outline's own turn.
    std::vector<std::uint32_t> left(n);
    for (std::size_t i = 0; i < n; ++i) left[i] = static_cast<std::uint32_t>(ccw ? i : n - 1 - i);
    out.reserve((n - 2) * 3);
    std::size_t misses = 0;
    std::size_t at = 0;
    while (left.size() > 3) {
        // The count restarts with each ear cut, so passing it means that every remaining corner
        // was tried in vain.
        if (misses > left.size()) return {};  // no ear left: not a simple polygon
        const std::size_t m = left.size();
        // Adding m before taking 1 keeps the unsigned index from wrapping below zero when at is 0.
        const std::uint32_t ia = left[(at + m - 1) % m], ib = left[at % m], ic = left[(at + 1) % m];
        const Vec2 &a = outline[ia], &b = outline[ib], &c = outline[ic];
        // A corner that bends inward or lies straight is no ear; neither is one whose triangle
        // holds another remaining point.
        bool ear = Cross(a, b, c) > 0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            std::uint32_t ik = left[k];
            if (ik == ia || ik == ib || ik == ic) continue;
            if (InsideTriangle(outline[ik], a, b, c)) ear = false;
        }
        if (!ear) {
            at = (at + 1) % m;
            ++misses;
            continue;
        }
        out.insert(out.end(), {ia, ib, ic});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at % m));
        // The erase moves the next point into this place; if the last was erased, at wraps to 0.
        at = at % left.size();
        misses = 0;
    }
    if (Cross(outline[left[0]], outline[left[1]], outline[left[2]]) <= 0) return {};
    out.insert(out.end(), {left[0], left[1], left[2]});
    // Swapping two corners reverses a triangle: a clockwise square first yields 0, 3, 2, handed
    // back as 0, 2, 3.
    if (!ccw)
        for (std::size_t t = 0; t < out.size(); t += 3) std::swap(out[t + 1], out[t + 2]);
    return out;
}

}  // namespace hl
