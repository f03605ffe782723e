// What a drop does, decided from what the drag carries: the first item only, a file before its contents, a
// link to anything but a file taken to no effect, an empty text likewise, and a drag with none of these refused.
#include "Quillop/MainWindow/Compose/DropDecision.h"
#include "support/OversizedPictures.h"

#include <QBuffer>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillop {
namespace {

QImage picture() {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(1, 1, qRgb(255, 255, 255));
    return image;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(DropDecision, FromWhatTheDragCarries) {
    const QUrl list = QUrl::fromLocalFile("/home/ada/list.md");
    const QUrl photo = QUrl::fromLocalFile("/home/ada/cat.png");
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> carry;
        DropDecision decision;
    };
    const Case cases[] = {
        {"two files",
         [&](QMimeData& d) {
             d.setUrls({list, photo});
         },
         {DropDecision::OpenFile{list}}},
        {"a file with text",
         [&](QMimeData& d) {
             d.setUrls({photo});
             d.setText("/home/ada/cat.png");
         },
         {DropDecision::OpenFile{photo}}},
        {"a file with its picture",
         [&](QMimeData& d) {
             d.setUrls({photo});
             d.setImageData(picture());
         },
         {DropDecision::OpenFile{photo}}},
        {"a PNG file", [&](QMimeData& d) { d.setUrls({photo}); }, {DropDecision::OpenFile{photo}}},
        {"a web link",
         [](QMimeData& d) { d.setUrls({QUrl("https://example.com/cat.png")}); },
         {DropDecision::Ignore{}}},
        {"a web link before a file",
         [&](QMimeData& d) {
             d.setUrls({QUrl("https://example.com/"), list});
         },
         {DropDecision::Ignore{}}},
        {"an image", [](QMimeData& d) { d.setImageData(picture()); }, {DropDecision::LoadPicture{picture()}}},
        {"an image with text",
         [](QMimeData& d) {
             d.setImageData(picture());
             d.setText("cat");
         },
         {DropDecision::LoadPicture{picture()}}},
        {"an image that is none", [](QMimeData& d) { d.setImageData(QImage()); }, {DropDecision::Ignore{}}},
        // Browsers and image viewers hand over the file's own bytes under its type, not a decoded picture.
        {"PNG bytes",
         [](QMimeData& d) { d.setData("image/png", pngOf(picture())); },
         {DropDecision::LoadPicture{picture()}}},
        {"PNG bytes with text",
         [](QMimeData& d) {
             d.setData("image/png", pngOf(picture()));
             d.setText("cat");
         },
         {DropDecision::LoadPicture{picture()}}},
        {"broken image bytes",
         [](QMimeData& d) { d.setData("image/png", "\x89PNG no more"); },
         {DropDecision::Ignore{}}},
        // A picture, but too large to take: the status line says so, with its size.
        {"a picture too large",
         [](QMimeData& d) { d.setData("image/png", test::largeWhitePng(12000, 12000)); },
         {DropDecision::Refuse{"That picture is too large to print (12000 \u00D7 12000 pixels)."}}},
        {"broken bytes before a picture too large",
         [](QMimeData& d) {
             d.setData("image/jpeg", "\xFF\xD8\xFF");
             d.setData("image/png", test::largeWhitePng(30000, 30000));
             d.setText("huge");
         },
         {DropDecision::Refuse{"That picture is too large to print (30000 \u00D7 30000 pixels)."}}},
        {"text", [](QMimeData& d) { d.setText("# Jobs\n- [ ] bins"); }, {DropDecision::SetText{"# Jobs\n- [ ] bins"}}},
        // Exactly as dropped: blanks and line breaks at either end stay.
        {"text with blanks", [](QMimeData& d) { d.setText("  milk \n"); }, {DropDecision::SetText{"  milk \n"}}},
        // Equal to what the page holds: still a text to take (the page comes to the front, the message goes).
        {"text equal to the markdown",
         [](QMimeData& d) { d.setText("# Shopping\n- [ ] Milk\n- [ ] Eggs\n- [ ] Bread"); },
         {DropDecision::SetText{"# Shopping\n- [ ] Milk\n- [ ] Eggs\n- [ ] Bread"}}},
        {"empty text", [](QMimeData& d) { d.setText(""); }, {DropDecision::Ignore{}}},
        {"rich text only", [](QMimeData& d) { d.setHtml("<b>milk</b>"); }, {DropDecision::Decline{}}},
        {"bytes of no kind",
         [](QMimeData& d) { d.setData("application/octet-stream", "\x01\x02"); },
         {DropDecision::Decline{}}},
        {"nothing", [](QMimeData&) {}, {DropDecision::Decline{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        c.carry(data);
        const DropDecision decision = decideDrop(data);
        EXPECT_EQ(decision.action.index(), c.decision.action.index());
        EXPECT_TRUE(decision == c.decision);
        // The outline shows over exactly the drags that a drop takes.
        EXPECT_EQ(carriesDroppable(data), c.decision.accepted());
    }
}

} // namespace
} // namespace quillop
