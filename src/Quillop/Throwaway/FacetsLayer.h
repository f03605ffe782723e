#pragma once

#include "PrintRendering/PaperModels/RowWorkers.h"
#include "Quillop/Layers/Layer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillop {

// The layer that holds the folded sheet's facets, one group of layers each, and draws them itself: all of them
// at once, the nearest first, through a perspective mapper of its own rather than the painter's general one, by
// threads kept for the animation. Each group is a layer whose mask (none: its bounds) outlines the facet, holding
// the picture of the paper (its first sublayer, drawn with a linear filter), a black silhouette of that same
// picture over the same part of the sheet (its second, drawn as its opacity darkening the picture), and
// optionally a shape layer of straight lines stroked over them. What the groups show is what they hold: their
// transforms, z positions, masks, pictures and opacities, read as they present themselves at each paint.
class FacetsLayer final : public Layer {
public:
    static std::shared_ptr<FacetsLayer> make();

    bool drawsSublayers() const override { return true; }
    void drawSublayers(QPainter& painter, const QRectF& area, double devicePixels) const override;

    // Makes ready what is missing of that share (0 to 1) of the memory for drawing `pixels` device pixels, so
    // that no frame waits for the system to hand it over page by page.
    void prepare(std::size_t pixels, double share);

private:
    FacetsLayer();

    // The picture that the facets are drawn into before it goes to the painter, kept from paint to paint.
    mutable std::vector<std::uint32_t> buffer_;
    mutable std::unique_ptr<RowWorkers> workers_;
};

} // namespace quillop
