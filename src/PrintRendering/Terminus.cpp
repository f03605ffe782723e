#include "PrintRendering/Terminus.h"

#include "Runtime/Contract.h"

#include <QFileInfo>
#include <QtGlobal>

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

namespace {
BitmapFont loadFace(const char* name) {
    auto font = BitmapFont::load(name);
    if (!font) qFatal("the bitmap face %s is missing or unreadable", name);
    return std::move(*font);
}
} // namespace

const BitmapFont& Terminus::font(int size) {
    // Function statics: each face is read exactly once, even when threads ask for it at the same time.
    switch (size) {
    case 12: {
        static const BitmapFont face = loadFace("ter-u12b");
        return face;
    }
    case 14: {
        static const BitmapFont face = loadFace("ter-u14b");
        return face;
    }
    case 16: {
        static const BitmapFont face = loadFace("ter-u16b");
        return face;
    }
    case 20: {
        static const BitmapFont face = loadFace("ter-u20b");
        return face;
    }
    case 24: {
        static const BitmapFont face = loadFace("ter-u24b");
        return face;
    }
    case 32: {
        static const BitmapFont face = loadFace("ter-u32b");
        return face;
    }
    }
    QUILLOP_REQUIRE(false, "Terminus faces come in 12, 14, 16, 20, 24 and 32 pixels");
    std::abort();
}

} // namespace quillop
