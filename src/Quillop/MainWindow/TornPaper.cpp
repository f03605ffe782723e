#include "Quillop/MainWindow/TornPaper.h"

#include <algorithm>

namespace quillop::TornPaper {

std::vector<QPointF> points(const QRectF& rect) {
    const double x0 = rect.left(), x1 = rect.right(), y0 = rect.top(), y1 = rect.bottom();
    std::vector<QPointF> points{{x0, y0}, {x1, y0}, {x1, y1 - step}};
    double x = x1;
    bool down = true;
    while (x > x0) {
        // A width that is not a multiple of the step ends in a shorter step on the left edge.
        x = std::max(x - step, x0);
        points.emplace_back(x, down ? y1 : y1 - step);
        down = !down;
    }
    return points;
}

QPainterPath outline(const QRectF& rect) {
    const std::vector<QPointF> corners = points(rect);
    QPainterPath path(corners.front());
    for (std::size_t i = 1; i < corners.size(); ++i) path.lineTo(corners[i]);
    path.closeSubpath();
    return path;
}

} // namespace quillop::TornPaper
