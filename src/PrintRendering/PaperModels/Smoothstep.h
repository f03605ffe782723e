#pragma once

namespace quillop {

// The ease (3 − 2t)·t² that the paper models use for noise weights, folds, crumpling and flight.
inline double smoothstep(double t) {
    return (3 - 2 * t) * (t * t);
}

} // namespace quillop
