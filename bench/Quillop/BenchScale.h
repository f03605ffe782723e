#pragma once

// The screen's pixels a point for the benchmarks that draw as a screen shows: 2, as on a laptop, unless
// QUILLOP_BENCH_SCALE names another (1 for a screen at one pixel a point).

#include <QString>
#include <QtGlobal>

namespace quillop::bench {

inline double screenScale() {
    static const double scale = [] {
        bool ok = false;
        const double asked = qEnvironmentVariable("QUILLOP_BENCH_SCALE").toDouble(&ok);
        return ok && asked >= 1 ? asked : 2.0;
    }();
    return scale;
}

} // namespace quillop::bench
