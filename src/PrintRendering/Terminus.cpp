#include "PrintRendering/Terminus.h"

#include "Runtime/Contract.h"

#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>
#include <mutex>
#include <optional>

namespace quillop {

const std::string& resourceBundle() {
    // The resources are compiled into the library under this prefix; the name in the message is the one the
    // installation's bundle has always had.
    static const std::string path = [] {
        const std::string root = ":/PrintRendering";
        if (!QFileInfo(QString::fromStdString(root)).isDir())
            qFatal("unable to find bundle named Rollbase_PrintRendering");
        return root;
    }();
    return path;
}

const BitmapFont& Terminus::font(int size) {
    const auto* found = std::find(sizes.begin(), sizes.end(), size);
    QUILLOP_REQUIRE(found != sizes.end(), "Terminus faces come in 12, 14, 16, 20, 24 and 32 pixels");
    const auto index = std::size_t(found - sizes.begin());
    // Each face is read exactly once, even when threads ask for it at the same time, and kept for good.
    static std::array<std::once_flag, sizes.size()> once;
    static std::array<std::optional<BitmapFont>, sizes.size()> faces;
    std::call_once(once[index], [&] {
        const std::string name = "ter-u" + std::to_string(size) + "b";
        faces[index] = BitmapFont::load(name);
        if (!faces[index]) qFatal("the bitmap face %s is missing or unreadable", name.c_str());
    });
    return *faces[index];
}

} // namespace quillop
