#pragma once

#include "PrintRendering/Raster.h"

#include <QFile>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillop::test {

// Whether `work` answers true in a child process that may map no more than `extra` bytes beyond what it has
// already: a bound on the bytes the work holds at its peak, whatever it allocates on the way. Address-space
// limits and sanitizers do not mix, so test programs built with them skip the bound (true).
inline bool holdsAtMost(std::size_t extra, const std::function<bool()>& work) {
#if defined(__SANITIZE_ADDRESS__)
    (void)extra;
    return work();
#else
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t mapped = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) mapped = rlim_t(std::atoll(line.c_str() + 7)) * 1024;
        limit.rlim_cur = mapped + rlim_t(extra);
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            ::_exit(work() ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

// The bytes of a committed fixture (tests/PrintRendering/data, made by data/make-fixtures.sh).
inline std::vector<std::uint8_t> fixture(const std::string& name) {
    QFile file(QString::fromStdString(std::string(QUILLOP_TEST_DATA) + "/" + name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray data = file.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// The raster as text, one character a pixel: '#' below 128, '.' otherwise.
inline std::string picture(const Raster& r) {
    std::string out;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) out += r.pixel(x, y) < 128 ? '#' : '.';
        out += '\n';
    }
    return out;
}

// The bounding box of the pixels darker than `below`, as {left, top, right, bottom} inclusive; all −1 when
// there is none.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const Box&) const = default;
};
inline Box darkBox(const Raster& r, int below = 128, int x0 = 0, int x1 = -1) {
    Box box;
    if (x1 < 0) x1 = r.width();
    for (int y = 0; y < r.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (r.pixel(x, y) < below) {
                if (box.left < 0 || x < box.left) box.left = x;
                if (x > box.right) box.right = x;
                if (box.top < 0) box.top = y;
                box.bottom = y;
            }
    return box;
}

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "{" << b.left << "," << b.top << " .. " << b.right << "," << b.bottom << "}";
}

// A solid picture of one colour.
inline QImage solid(int width, int height, QRgb colour, QImage::Format format = QImage::Format_ARGB32) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

} // namespace quillop::test
