/*
 * Fills 64-bit words from the kernel and feeds them to the draw templates in RandomDraws.h, with
 * one static source behind both range helpers.
 */
#include "PrintRendering/PaperModels/RandomSource.h"

#include "PrintRendering/PaperModels/RandomDraws.h"

#include <QRandomGenerator>

#include <cerrno>
#include <sys/random.h>

namespace quillop {

std::uint64_t SystemRandom::next() {
    std::uint64_t word = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&word);
    std::size_t filled = 0;
    // `getrandom` may deliver fewer bytes than asked or be interrupted by a signal (EINTR), so the
    // loop resumes after the bytes already held. Any other error drops the partial word for a
    // whole one from Qt.
    while (filled < sizeof word) {
        const ssize_t got = getrandom(bytes + filled, sizeof word - filled, 0);
        if (got > 0) {
            filled += std::size_t(got);
        } else if (got < 0 && errno != EINTR) {
            // A kernel without getrandom: Qt reads /dev/urandom for us.
            return QRandomGenerator::system()->generate64();
        }
    }
    return word;
}

RandomSource& systemRandom() {
    static SystemRandom source;
    return source;
}

std::uint64_t systemRandomBelow(std::uint64_t n) {
    return randomDraw::below(systemRandom(), n);
}

double systemUniform(double a, double b) {
    return randomDraw::uniform(systemRandom(), a, b);
}

} // namespace quillop
