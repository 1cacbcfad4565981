#ifndef ARTGEN_SHAPE_H
#define ARTGEN_SHAPE_H

#include <functional>
#include <vector>

// Shapes are signed distance functions: negative inside, positive outside,
// zero on the edge. That makes outlines, insets and boolean combinations one
// line each. Each shape also carries a bounding box so that filling it
// visits only the pixels it may touch.
struct Box {
    double left, top, right, bottom;
};

struct Point {
    double x, y;
};

struct Shape {
    std::function<double(double x, double y)> distance;
    Box bounds;

    bool Contains(double x, double y) const { return distance(x, y) < 0.0; }
};

Shape RoundedRect(double left, double top, double right, double bottom, double radius);
Shape Rect(double left, double top, double right, double bottom);
Shape Circle(double cx, double cy, double radius);
// A line from a to b with round caps, `width` thick.
Shape Line(Point a, Point b, double width);
// A polyline with round joins and caps.
Shape Polyline(const std::vector<Point>& points, double width);
// A closed polygon (any winding, not self-intersecting).
Shape Polygon(const std::vector<Point>& points);

Shape Union(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
// A band `width` wide centred on the edge of the shape.
Shape Outline(const Shape& shape, double width);
// Grows the shape by `amount` on every side (shrinks it when negative).
Shape Grow(const Shape& shape, double amount);
Shape Translate(const Shape& shape, double dx, double dy);

// Fraction of the pixel whose top-left corner is (x, y) that lies inside the
// shape, from a regular grid of samples: exactly 0 or 1 away from edges.
double Coverage(const Shape& shape, int x, int y);

#endif
