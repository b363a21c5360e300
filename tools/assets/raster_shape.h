// Letter shapes for the logo as unions of convex polygons, filled at pixel centres.
#pragma once
#include <vector>

struct Point {
    double x, y;
};

using Polygon = std::vector<Point>;  // convex, in either winding order
using Shape = std::vector<Polygon>;

bool polygon_contains(const Polygon& polygon, Point p);
bool shape_contains(const Shape& shape, Point p);

Polygon rectangle(double x0, double y0, double x1, double y1);
