/*
 * Tests points against convex polygons, and against shapes that are unions of them and so can be
 * concave.
 */
#include "tools/assets/raster_shape.h"

// The cross product's sign tells on which side of an edge the point lies; inside, no two signs
// differ. A zero counts for neither side, so points on the outline are inside.
bool polygon_contains(const Polygon& polygon, Point p) {
    bool any_positive = false;
    bool any_negative = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % polygon.size()];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        any_positive = any_positive || cross > 0;
        any_negative = any_negative || cross < 0;
    }
    return !(any_positive && any_negative);
}

bool shape_contains(const Shape& shape, Point p) {
    for (const Polygon& polygon : shape) {
        if (polygon_contains(polygon, p)) {
            return true;
        }
    }
    return false;
}

Polygon rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
