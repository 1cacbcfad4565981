/*
 * Describes shapes as signed distance functions, negative inside, each paired with a bounding box.
 * Each builder returns a lambda that captures its inputs by value, so combined shapes can be
 * nested; Coverage then estimates the covered fraction of a pixel by testing a grid of sample
 * points against the shape.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per pixel along each axis; 6 x 6 gives 37 levels of coverage,
// smooth enough for edges seen at 1:1.
const int kSamples = 6;

double Length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// Projects p onto the segment and clamps the projection to its ends; a zero-length segment
// measures to a. For a (0,0), b (10,0), p (15,3): t = 1.5 clamps to 1, giving the distance to
// (10,0), about 5.83.
double SegmentDistance(Point p, Point a, Point b) {
    double ex = b.x - a.x, ey = b.y - a.y;
    double wx = p.x - a.x, wy = p.y - a.y;
    double lengthSquared = ex * ex + ey * ey;
    double t = lengthSquared > 0.0 ? (wx * ex + wy * ey) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Length(wx - ex * t, wy - ey * t);
}

// `points` must not be empty.
Box PointBounds(const std::vector<Point>& points, double margin) {
    Box box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

Box Enlarge(const Box& box, double margin) {
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

} // namespace

Shape RoundedRect(double left, double top, double right, double bottom, double radius) {
    double cx = (left + right) / 2, cy = (top + bottom) / 2;
    double hx = (right - left) / 2, hy = (bottom - top) / 2;
    auto distance = [=](double x, double y) {
        // q is how far the point lies beyond the box shrunk by the radius. For a 0..10 square with
        // radius 2 and point (12,5): qx = 4, qy = -3, so the distance is 4 - 2 = 2, two pixels
        // outside.
        double qx = std::fabs(x - cx) - hx + radius;
        double qy = std::fabs(y - cy) - hy + radius;
        return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
               radius;
    };
    return {distance, {left, top, right, bottom}};
}

Shape Rect(double left, double top, double right, double bottom) {
    return RoundedRect(left, top, right, bottom, 0.0);
}

Shape Circle(double cx, double cy, double radius) {
    auto distance = [=](double x, double y) { return Length(x - cx, y - cy) - radius; };
    return {distance, {cx - radius, cy - radius, cx + radius, cy + radius}};
}

Shape Line(Point a, Point b, double width) {
    return Polyline({a, b}, width);
}

Shape Polyline(const std::vector<Point>& points, double width) {
    double half = width / 2;
    auto distance = [=](double x, double y) {
        // Starting with a zero-length segment at the first point makes a single point a round dot.
        double best = SegmentDistance({x, y}, points[0], points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            best = std::min(best, SegmentDistance({x, y}, points[i - 1], points[i]));
        return best - half;
    };
    return {distance, PointBounds(points, half)};
}

Shape Polygon(const std::vector<Point>& points) {
    auto distance = [=](double x, double y) {
        double best = 1e300;
        bool inside = false;
        // j trails i, starting at the last vertex, so the closing edge is included.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            best = std::min(best, SegmentDistance({x, y}, a, b));
            // Even-odd crossing test along a horizontal ray.
            if ((a.y > y) != (b.y > y) && x < a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y))
                inside = !inside;
        }
        return inside ? -best : best;
    };
    return {distance, PointBounds(points, 0.0)};
}

// Inside when inside either shape, since the minimum is negative when either distance is.
Shape Union(const Shape& a, const Shape& b) {
    auto distance = [=](double x, double y) {
        return std::min(a.distance(x, y), b.distance(x, y));
    };
    Box box = {std::min(a.bounds.left, b.bounds.left), std::min(a.bounds.top, b.bounds.top),
               std::max(a.bounds.right, b.bounds.right),
               std::max(a.bounds.bottom, b.bounds.bottom)};
    return {distance, box};
}

Shape Intersect(const Shape& a, const Shape& b) {
    auto distance = [=](double x, double y) {
        return std::max(a.distance(x, y), b.distance(x, y));
    };
    // Disjoint bounds give a box with left after right, which Fill and Coverage both treat as
    // empty.
    Box box = {std::max(a.bounds.left, b.bounds.left), std::max(a.bounds.top, b.bounds.top),
               std::min(a.bounds.right, b.bounds.right),
               std::min(a.bounds.bottom, b.bounds.bottom)};
    return {distance, box};
}

Shape Subtract(const Shape& a, const Shape& b) {
    auto distance = [=](double x, double y) {
        return std::max(a.distance(x, y), -b.distance(x, y));
    };
    // Inside a and not inside b; a's bounds still enclose the result.
    return {distance, a.bounds};
}

Shape Outline(const Shape& shape, double width) {
    double half = width / 2;
    // A band of `width` centred on the boundary: width 2 keeps points within 1 of the edge on
    // either side.
    auto distance = [=](double x, double y) { return std::fabs(shape.distance(x, y)) - half; };
    return {distance, Enlarge(shape.bounds, half)};
}

Shape Grow(const Shape& shape, double amount) {
    auto distance = [=](double x, double y) { return shape.distance(x, y) - amount; };
    // A negative amount shrinks the shape but leaves the bounds as they were.
    return {distance, Enlarge(shape.bounds, std::max(amount, 0.0))};
}

Shape Translate(const Shape& shape, double dx, double dy) {
    auto distance = [=](double x, double y) { return shape.distance(x - dx, y - dy); };
    const Box& b = shape.bounds;
    return {distance, {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy}};
}

double Coverage(const Shape& shape, int x, int y) {
    const Box& b = shape.bounds;
    // Rejects pixels whose unit square does not reach the bounds before sampling. A straight edge
    // through the middle of a pixel covers 18 of the 36 samples, 0.5.
    if (x + 1 <= b.left || x >= b.right || y + 1 <= b.top || y >= b.bottom)
        return 0.0;
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
            if (shape.Contains(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples))
                ++inside;
    return static_cast<double>(inside) / (kSamples * kSamples);
}
