#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPolygonF>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillop {

// One flat piece of a folded sheet as the screen sees it: a picture seen through a projective map, cut to a
// convex outline, darkened by a black silhouette of itself and edged with faint lines.
struct ProjectedFacet {
    // From the target's pixels to the picture's, both with their pixel centres at half-pixel coordinates; a
    // projective map (Qt's row-vector convention).
    QTransform toPicture;
    // The outline in the target's pixels: convex, either winding. A pixel belongs to the facet when its centre
    // lies inside it and over the picture.
    QPolygonF outline;
    // Premultiplied ARGB (others show nothing), sampled between its pixels as a linear filter does.
    QImage picture;
    // The opacity of the silhouette laid over the picture.
    double shade = 0;
    // Lines in the picture's pixels, `lineReach` of them to either side of each, flat at the ends, in
    // `lineColour` (any alpha); `pixelsPerPixel` target pixels to one picture pixel near the facet.
    std::vector<QLineF> lines;
    double lineReach = 0;
    QColor lineColour;
    double pixelsPerPixel = 1;
};

// Premultiplied ARGB pixels to draw into, `stride` pixels from one row to the next.
struct FacetTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

// Draws facets, the nearest first, into rows `top` to `bottom` − 1 of `target` (transparent where nothing nearer
// lies yet): each goes under what is already there, as if they had been drawn the farthest first, one over the
// other. A pixel that is already opaque costs next to nothing, so that paper hidden behind nearer paper is never
// sampled. Rows may be drawn in any order, on several threads at once.
void drawFacetsBehind(const std::vector<ProjectedFacet>& nearestFirst, const FacetTarget& target, int top, int bottom);

} // namespace quillop
