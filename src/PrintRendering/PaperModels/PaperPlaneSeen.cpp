/*
 * Turns the precomputed creases and flat states into a picture at one moment. transforms finds the
 * fold under way and places the facets in model space; seen carries those placements into view
 * space and sorts them for drawing without a depth buffer. Sorting has two levels, planes of paper
 * by depth and then the layers within a plane, because stacked layers lie too close together for
 * their middles' depths alone to order them.
 */
#include "PrintRendering/PaperModels/PaperPlane.h"

#include "PrintRendering/PaperModels/Smoothstep.h"

#include <algorithm>
#include <cmath>

namespace quillop {

std::vector<Matrix4> PaperPlane::transforms(double t) const {
    // Times outside the folding need no special case: before 0 the progress clamps to 0, and after
    // 1.5 s the last fold stays at its full angle. At t = 0.9 the second fold is past its end, 0.4
    // / 0.38 > 1, so its flat result is used.
    const std::size_t b = t >= folds[2].start ? 2 : t >= folds[1].start ? 1 : 0;
    const Fold& fold = folds[b];
    const double x = (t - fold.start) / fold.duration;
    std::vector<Matrix4> result;
    result.reserve(facets_.size());
    // Between flat folds the paper holds still in the state the last fold left.
    if (x >= 1 && fold.liesFlat) {
        for (const Facet& facet : facets_) result.push_back(facet.flats[b + 1]);
        return result;
    }
    const double s = smoothstep(std::clamp(x, 0.0, 1.0));
    const auto [first, end] = creasesOfFold_[b];
    for (const Facet& facet : facets_) {
        Matrix4 m = facet.flats[b];
        // Each hinge multiplies from the left, so it turns what the earlier hinges of this fold
        // have already moved; the crease order matters.
        for (int j = first; j < end; ++j)
            if (facet.turns[std::size_t(j)]) m = creases_[std::size_t(j)].turn(s * creases_[std::size_t(j)].angle) * m;
        result.push_back(m);
    }
    return result;
}

std::vector<PaperPlane::Seen> PaperPlane::seen(const Matrix4& view, double t, Vec3 eye) const {
    struct Placed {
        int index;
        Matrix4 transform;
        Vec3 middle;
        Vec3 normal;
    };
    const std::vector<Matrix4> placements = transforms(t);
    std::vector<Placed> placed;
    placed.reserve(facets_.size());
    for (std::size_t i = 0; i < facets_.size(); ++i) {
        const Matrix4 world = view * placements[i];
        const Vec2 c = centroid(facets_[i]);
        placed.push_back({int(i), world, world.apply({c.x, c.y, 0}), unit(world.column(2))});
    }

    // Facets in one plane of paper form a group; groups are drawn far to near.
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<std::size_t>& g) {
            const Placed& first = placed[g.front()];
            // The absolute value puts facets lying face down in the same plane as those lying face
            // up. The normals may differ by about 1.8°, and 0.3 units of distance leaves room for
            // stacked layers.
            return std::abs(dot(p.normal, first.normal)) > 0.9995 &&
                   std::abs(dot(p.middle - first.middle, first.normal)) < 0.3;
        });
        if (group == groups.end())
            groups.push_back({i});
        else
            group->push_back(i);
    }
    const auto meanDepth = [&](const std::vector<std::size_t>& g) {
        double sum = 0;
        for (std::size_t i : g) sum += placed[i].middle.z;
        return sum / double(g.size());
    };
    std::vector<double> depths;
    for (const auto& g : groups) depths.push_back(meanDepth(g));
    std::vector<std::size_t> groupOrder(groups.size());
    for (std::size_t i = 0; i < groupOrder.size(); ++i) groupOrder[i] = i;
    std::stable_sort(groupOrder.begin(), groupOrder.end(),
                     [&](std::size_t a, std::size_t b) { return depths[a] < depths[b]; });

    std::vector<Seen> result;
    result.reserve(placed.size());
    for (std::size_t g : groupOrder) {
        // Within a plane of paper, the sheets from the far side of the stack to the near side.
        std::vector<std::size_t> members = groups[g];
        const Placed& first = placed[members.front()];
        Vec3 n = first.normal;
        // Members may have opposite normals, so one shared direction, turned to the eye, measures
        // the whole stack. Ties keep facet order.
        if (dot(eye - first.middle, n) < 0) n = -n;
        std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
            return dot(placed[a].middle, n) < dot(placed[b].middle, n);
        });
        for (std::size_t i : members) {
            const Placed& p = placed[i];
            // Decided per facet from its own middle; a facet seen exactly edge-on counts as front.
            const double s = dot(eye - p.middle, p.normal);
            result.push_back({p.index, p.transform, s >= 0, s < 0 ? -p.normal : p.normal});
        }
    }
    return result;
}

} // namespace quillop
