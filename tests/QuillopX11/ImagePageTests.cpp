// The Image page in the main window on the X server: the picture row, the tone rows with the ASCII-art options
// coming and going with the method, the sliders and their value texts, a text dropped on the page, the layout
// choices, and what "Choose…" and "Paste" bring in; the placeholder's status line.
#include "ComposeTesting.h"
#include "PrintHub/support/RealTime.h"
#include "PrintRendering/MarkdownLayout.h"
#include "Quillop/MainWindow/Compose/AdjustmentSlider.h"
#include "Quillop/MainWindow/Compose/AsciiControls.h"
#include "Quillop/MainWindow/Compose/ComposeTexts.h"
#include "Quillop/MainWindow/Compose/ElidedLabel.h"
#include "Quillop/MainWindow/Compose/ImageForm.h"
#include "Quillop/MainWindow/Compose/ImagePage.h"
#include "Quillop/MainWindow/Compose/MarkdownEditor.h"
#include "Quillop/MainWindow/Compose/PicturePlaceholder.h"
#include "Quillop/MainWindow/Compose/PictureRow.h"
#include "Quillop/MainWindow/Compose/TextPage.h"
#include "Quillop/MainWindow/Compose/ToneControls.h"
#include "Quillop/MainWindow/Compose/ValueText.h"
#include "Quillop/MainWindow/MessageText.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/MainWindow/Segments.h"
#include "SliderHandle.h"
#include "support/ClipboardOwner.h"
#include "support/OversizedPictures.h"
#include "support/WrittenFile.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

namespace quillop {
namespace {

using Tab = AppModel::Tab;

// A photo-like picture: a sky shading into a sea, with a dark hull on it.
QImage harbour() {
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int sky = 80 + y * 150 / image.height();
            const bool hull = y > 280 && y < 340 && x > 160 + (y - 280) && x < 480 - (y - 280);
            const bool mast = x > 300 && x < 308 && y > 120 && y <= 280;
            image.setPixel(x, y, hull || mast ? qRgb(30, 30, 40) : qRgb(sky, sky + 20, 200));
        }
    return image;
}

class ImagePageX : public test::ComposeX {
protected:
    // The place of a visible form row, top to bottom, by its field.
    static int top(QWidget* field) { return field->mapTo(field->window(), QPoint()).y(); }
    static void choose(QComboBox& box, Qt::Key key) {
        box.setFocus();
        QTest::keyClick(&box, key);
    }
    static QPoint handleOf(QSlider& slider) { return test::sliderHandle(slider).center(); }
};

TEST_F(ImagePageX, ToneRowsSlidersAndATextDroppedOnThePage) {
    fakes.printerSetUps.push_back([](test::FakePrinters& p) { p.add("Desk"); });
    AppModel& m = fakes.model();
    const std::string name = "A harbour at dusk, from the long pier past the lighthouse on the far side of the bay.png";
    m.loadPicture(harbour(), name, true);
    openWindow(Tab::image);
    ImagePage& page = pageAs<ImagePage>();
    ASSERT_TRUE(page.form());
    ImageForm& form = *page.form();
    EXPECT_EQ(controller->view()->bar().title(), "Image");
    EXPECT_EQ(page.choose().toolTip(), "Choose a picture or a text file (⌘O)");
    EXPECT_EQ(page.paste().toolTip(), "Paste a picture or text");

    // The picture row: its own size, and the name shortened in the middle.
    PictureRow& row = form.picture();
    EXPECT_EQ(row.size().text().toStdString(), "640 \u00d7 480 pixels");
    const QString shown = row.name().shown();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("A harbour")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("bay.png")) << shown.toStdString();
    EXPECT_EQ(row.thumbnail().pixmap().deviceIndependentSize().toSize(), QSize(96, 72));

    // ASCII art: its four rows come between "Method" and "Brightness".
    ToneControls& tone = form.tone();
    AsciiControls& ascii = tone.ascii();
    EXPECT_EQ(m.method(), HalftoneMethod::floydSteinberg) << "a photo";
    EXPECT_FALSE(ascii.style().isVisible());
    choose(tone.method(), Qt::Key_End);
    ASSERT_EQ(m.method(), HalftoneMethod::ascii);
    flush();
    std::vector<int> tops{top(&tone.method())};
    for (QWidget* field : ascii.fields()) {
        EXPECT_TRUE(field->isVisible());
        tops.push_back(top(field));
    }
    tops.push_back(top(&tone.brightness()));
    // The fields of "Tone" and of "Layout" start at one line.
    const auto leftOf = [&](QWidget& field) { return field.mapTo(&window(), QPoint()).x(); };
    EXPECT_EQ(leftOf(tone.method()), leftOf(form.turn()));
    EXPECT_EQ(leftOf(tone.method()), leftOf(form.alignment()));
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()) && std::adjacent_find(tops.begin(), tops.end()) == tops.end());

    // Options chosen stay with the tone when another method comes and goes.
    choose(ascii.columns(), Qt::Key_End);
    EXPECT_EQ(m.ascii().columns, 24);
    choose(tone.method(), Qt::Key_Home);
    EXPECT_EQ(m.method(), HalftoneMethod::threshold);
    EXPECT_FALSE(ascii.columns().isVisible());
    choose(tone.method(), Qt::Key_End);
    EXPECT_TRUE(ascii.columns().isVisible());
    EXPECT_EQ(ascii.columns().currentText(), "24 across");

    // Own characters set "Characters" aside; emptied, there are none and it comes back.
    QLineEdit& own = ascii.characters();
    QTest::mouseClick(&own, Qt::LeftButton);
    QTest::keyClicks(&own, " .:#");
    EXPECT_EQ(m.ascii().characters, std::optional<std::string>(" .:#"));
    EXPECT_FALSE(ascii.style().isEnabled());
    for (int i = 0; i < 4; ++i) QTest::keyClick(&own, Qt::Key_Backspace);
    EXPECT_EQ(m.ascii().characters, std::nullopt);
    EXPECT_TRUE(ascii.style().isEnabled());
    // Braille without them has no edges to draw; the choice stays as it was.
    choose(ascii.style(), Qt::Key_End);
    EXPECT_EQ(m.ascii().style, AsciiStyle::braille);
    EXPECT_FALSE(ascii.edges().isEnabled());
    EXPECT_TRUE(ascii.edges().isChecked());
    EXPECT_TRUE(m.ascii().edges);
    choose(ascii.style(), Qt::Key_Home);
    EXPECT_TRUE(ascii.edges().isEnabled());
    choose(ascii.columns(), Qt::Key_Up);
    EXPECT_EQ(m.ascii().columns, 32);
    EXPECT_FALSE(m.imageComposition().rows().empty());
    ASSERT_TRUE(page.column());
    EXPECT_EQ(page.column()->preview().pictureRect().height(), int(m.imageComposition().rows().size()));
    test::saveGrab("ascii", grab());

    // The brightness slider writes while it is dragged, before it is let go; Reset follows.
    AdjustmentSlider& brightness = tone.brightness();
    QSlider& slider = brightness.slider();
    EXPECT_FALSE(tone.resetButton().isEnabled());
    const QPoint handle = handleOf(slider);
    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    QTest::mouseMove(&slider, handle + QPoint(slider.width() / 8, 0));
    EXPECT_GT(m.brightness(), 0.05) << "written while dragging";
    EXPECT_TRUE(tone.resetButton().isEnabled());
    QTest::mouseMove(&slider, handle + QPoint(slider.width() / 4, 0));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, handle + QPoint(slider.width() / 4, 0));
    const double dragged = m.brightness();
    EXPECT_GT(dragged, 0.3);
    EXPECT_EQ(brightness.valueText().text(), adjustmentText(dragged));

    // A double click on the slider itself leaves the value; one on the value text puts it to exactly 0.
    QTest::mouseDClick(&slider, Qt::LeftButton, {}, handleOf(slider));
    EXPECT_EQ(m.brightness(), dragged);
    QTest::mouseDClick(&brightness.valueText(), Qt::LeftButton);
    EXPECT_EQ(m.brightness(), 0.0);
    EXPECT_EQ(brightness.valueText().text(), "+0");
    EXPECT_EQ(slider.value(), 0);
    EXPECT_FALSE(tone.resetButton().isEnabled());
    EXPECT_EQ(m.method(), HalftoneMethod::ascii);

    // A text dropped on the form: the Text page comes with it, the status line cleared.
    m.setMessage(AppModel::Message{"Printed A harbour on Desk.", false});
    Drag drag;
    drag.data.setText("# Jobs\n- [ ] bins");
    ASSERT_TRUE(enter(drag, page, row.thumbnail().mapTo(&page, row.thumbnail().rect().center())));
    EXPECT_EQ(drag.target, &page);
    EXPECT_TRUE(drop(drag));
    ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::text; }));
    EXPECT_EQ(m.markdown(), "# Jobs\n- [ ] bins");
    EXPECT_EQ(m.message(), std::nullopt);

    // Back on the Image page, "Clear" leaves the placeholder, which takes a picture dropped on it.
    m.setTab(Tab::image);
    ImagePage& again = pageAs<ImagePage>();
    ASSERT_TRUE(again.form());
    QTest::mouseClick(&again.form()->picture().clear(), Qt::LeftButton);
    EXPECT_FALSE(m.imageComposition().picture());
    ASSERT_TRUE(again.placeholder());
    EXPECT_FALSE(again.form());
    ASSERT_TRUE(waitPainted(window()));
    test::saveGrab("placeholder", grab());
    Drag picture;
    picture.data.setImageData(harbour());
    ASSERT_TRUE(enter(picture, again, again.rect().center()));
    EXPECT_TRUE(drop(picture));
    ASSERT_TRUE(test::waitUntil([&] { return again.form() != nullptr; }));
    EXPECT_EQ(m.imageComposition().picture()->name, "Dropped image");
    EXPECT_EQ(m.method(), HalftoneMethod::threshold);
    EXPECT_EQ(again.form()->tone().ascii().columns().currentText(), "32 across") << "the ASCII options are kept";

    // Turn and Alignment write the layout; the form shows what the model holds.
    ImageForm& laidOut = *again.form();
    choose(laidOut.turn(), Qt::Key_End);
    EXPECT_EQ(m.imageComposition().rotation(), ImageRotation::left);
    EXPECT_EQ(laidOut.turn().currentText(), "Left");
    choose(laidOut.turn(), Qt::Key_Home);
    EXPECT_EQ(m.imageComposition().rotation(), ImageRotation::none);
    QTest::mouseClick(laidOut.alignment().segment(2), Qt::LeftButton);
    EXPECT_EQ(m.imageComposition().alignment(), ImageAlignment::right);
    EXPECT_EQ(laidOut.alignment().checked(), 2);
    QTest::mouseClick(laidOut.alignment().segment(0), Qt::LeftButton);
    EXPECT_EQ(m.imageComposition().alignment(), ImageAlignment::left);

    // "Choose…" asks for a file without blocking the window; the file chosen comes in named after itself.
    QTemporaryDir folder;
    const QString lighthouse = folder.filePath("Lighthouse.png");
    ASSERT_TRUE(harbour().save(lighthouse));
    QTest::mouseClick(&again.choose(), Qt::LeftButton);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(top); found && found->isVisible()) dialog = found;
        return dialog != nullptr;
    }));
    EXPECT_FALSE(dialog->isModal());
    // Its file name typed, then Return, once the dialog has the focus, as a person types into it. Before that,
    // Qt's dialog keeps each folder along the typed path chosen (it lets go of one only while its name field has
    // the focus), and Return opens the first of them instead of taking the file: a loaded machine gives the
    // dialog the focus late.
    auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(typed);
    ASSERT_TRUE(test::waitUntil([&] { return dialog->isActiveWindow(); }));
    typed->setFocus();
    ASSERT_TRUE(typed->hasFocus());
    QTest::keyClicks(typed, lighthouse);
    QTest::keyClick(typed, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return m.imageComposition().picture()->name == "Lighthouse.png"; }));
    // The layout chosen before stays for the next picture.
    EXPECT_EQ(m.imageComposition().alignment(), ImageAlignment::left);
    ASSERT_TRUE(again.form());
    EXPECT_EQ(again.form()->alignment().checked(), 0);

    // "Paste" takes the clipboard's picture, then its text, which brings the Text page.
    QApplication::clipboard()->setImage(harbour());
    QTest::mouseClick(&again.paste(), Qt::LeftButton);
    EXPECT_EQ(m.imageComposition().picture()->name, "Pasted image");
    EXPECT_EQ(m.tab(), Tab::image);
    QApplication::clipboard()->setText("# Tea\n- [ ] leaves");
    QTest::mouseClick(&again.paste(), Qt::LeftButton);
    EXPECT_EQ(m.tab(), Tab::text);
    EXPECT_EQ(m.markdown(), "# Tea\n- [ ] leaves");

    // The placeholder's own "Paste": an empty clipboard changes nothing and says nothing; a picture comes in.
    m.setTab(Tab::image);
    m.removePicture();
    ImagePage& empty = pageAs<ImagePage>();
    ASSERT_TRUE(empty.placeholder());
    QApplication::clipboard()->clear();
    QTest::mouseClick(&empty.placeholder()->paste(), Qt::LeftButton);
    EXPECT_FALSE(m.imageComposition().picture());
    EXPECT_EQ(m.message(), std::nullopt);
    EXPECT_EQ(m.tab(), Tab::image);
    QApplication::clipboard()->setImage(harbour());
    QTest::mouseClick(&empty.placeholder()->paste(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return empty.form() != nullptr; }));
    EXPECT_EQ(m.imageComposition().picture()->name, "Pasted image");
}

// Without a picture the page is a placeholder, and still says why a file, a paste or a drop was refused: a picture
// too large to take, with its size, or a file that is neither picture nor text. Markup is no text, so an SVG
// never takes the Text page's text; a text file does, and Ctrl+Z on the Text page brings the old text back.
TEST_F(ImagePageX, RefusalsAreSaidOnThePageAndAnOpenedTextCanBeTakenBack) {
    openWindow(Tab::image);
    AppModel& m = fakes.model();
    ImagePage& page = pageAs<ImagePage>();
    ASSERT_TRUE(page.placeholder());
    MessageText& message = page.placeholder()->message();
    EXPECT_FALSE(message.isVisible());
    QTemporaryDir folder;
    const auto file = [&](const QString& name, const QByteArray& bytes) {
        return test::writtenFile(folder, name, bytes);
    };
    const auto says = [&](const std::string& text, const QString& grabName) {
        ASSERT_EQ(m.message(), (AppModel::Message{text, true}));
        EXPECT_EQ(m.tab(), Tab::image);
        ASSERT_TRUE(page.placeholder()) << "no picture came in";
        EXPECT_TRUE(message.isVisible());
        EXPECT_EQ(message.text().toStdString(), text);
        EXPECT_TRUE(
            page.placeholder()->rect().contains(QRect(message.mapTo(page.placeholder(), QPoint()), message.size())));
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab(grabName, grab());
    };

    // An empty file, opened from this page.
    EXPECT_FALSE(test::runReal(m.openDocument(file("empty.png", QByteArray()))));
    says("empty.png isn't an image or a text file.", "empty-file");

    // Pasted through the placeholder's "Paste": a PNG of 30000 x 30000 pixels in 109 KB.
    auto* huge = new QMimeData();
    huge->setData("image/png", test::largeWhitePng(30000, 30000));
    QApplication::clipboard()->setMimeData(huge);
    QTest::mouseClick(&page.placeholder()->paste(), Qt::LeftButton);
    says("That picture is too large to print (30000 \u00D7 30000 pixels).", "pasted-too-large");

    // Dropped on the page, and opened.
    Drag dropped;
    dropped.data.setData("image/png", test::largeWhitePng(12000, 12000));
    ASSERT_TRUE(enter(dropped, page, page.rect().center()));
    EXPECT_TRUE(drop(dropped));
    ASSERT_TRUE(test::waitUntil([&] { return m.message() && m.message()->text.find("12000") != std::string::npos; }));
    says("That picture is too large to print (12000 \u00D7 12000 pixels).", "dropped-too-large");
    m.setMessage(std::nullopt);
    EXPECT_FALSE(test::runReal(m.openDocument(file("claims.jpg", test::jpegClaiming(65500, 65500)))));
    says("That picture is too large to print (65500 \u00D7 65500 pixels).", "opened-too-large");

    // An SVG never becomes the Text page's text.
    const bool readsSvg = QImageReader::supportedImageFormats().contains("svg");
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                           "<rect width=\"20\" height=\"20\"/></svg>";
    EXPECT_EQ(test::runReal(m.openDocument(file("drawing.svg", svg))), readsSvg);
    EXPECT_EQ(m.markdown(), AppModel::defaultMarkdown);
    if (!readsSvg) says("drawing.svg isn't an image or a text file.", "svg");

    // A text file brings the Text page with its text; Ctrl+Z there, a real key, brings the old one back.
    ASSERT_TRUE(test::runReal(m.openDocument(file("notes.txt", "# Notes\n- [ ] Tea"))));
    EXPECT_EQ(m.tab(), Tab::text);
    EXPECT_EQ(m.message(), std::nullopt);
    MarkdownEditor& editor = pageAs<TextPage>().editor();
    EXPECT_EQ(editor.text(), "# Notes\n- [ ] Tea");
    window().activateWindow();
    editor.setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return editor.hasFocus() && QApplication::activeWindow() == &window(); }));
    x().xdotool({"key", "ctrl+z"});
    ASSERT_TRUE(test::waitUntil([&] { return m.markdown() == AppModel::defaultMarkdown; }));
    EXPECT_EQ(editor.text().toStdString(), AppModel::defaultMarkdown);
    // The preview follows within a frame.
    const auto shopping = MarkdownLayout{}.render(MarkdownDocument(AppModel::defaultMarkdown)).rows(128);
    ASSERT_TRUE(test::waitUntil([&] {
        fakes.clock.advance(FrameClock::displayInterval());
        return m.textRows() == shopping;
    }));
    ASSERT_TRUE(waitPainted(window()));
    test::saveGrab("text-taken-back", grab());
    m.settleTyping();
    EXPECT_EQ(AppSettings().text("markdown"), std::string(AppModel::defaultMarkdown));
}

// What another program's clipboard holds can take long to arrive on a busy machine: its bound in time on the whole
// runs on the model's clock, which moves here only as the test moves it, so the wait is the test's own bound.
constexpr auto pasteBound = std::chrono::seconds(150);

// A picture on another program's clipboard comes in through the placeholder's "Paste", whether it is sent at
// once or, being large, in pieces; and from the display that the application is on when the DISPLAY variable names
// another (an application started on another display than it).
TEST_F(ImagePageX, APictureFromAnotherProgramsClipboardIsPasted) {
    openWindow(Tab::image);
    AppModel& m = fakes.model();
    QTemporaryDir folder;
    const QByteArray display = qgetenv("DISPLAY");
    struct Case {
        int side;
        QByteArray display;
    };
    // 1.6 kB, sent whole; 5.8 MB, more than the X server takes in one request, sent in pieces.
    for (const auto& [side, displayNamed] : {Case{40, display}, Case{2400, display}, Case{40, ":9999"}}) {
        SCOPED_TRACE(testing::Message() << side << " on " << displayNamed.constData());
        m.removePicture();
        m.setTab(Tab::image);
        ImagePage& page = pageAs<ImagePage>();
        ASSERT_TRUE(page.placeholder());
        const QString path =
            test::writtenFile(folder, QString("grey-%1.png").arg(side), test::storedGreyPng(side, side)).toLocalFile();
        const test::ClipboardOwner owner(x(), path);
        ASSERT_TRUE(owner.holds()) << "xclip never held the clipboard";
        qputenv("DISPLAY", displayNamed);
        QTest::mouseClick(&page.placeholder()->paste(), Qt::LeftButton);
        qputenv("DISPLAY", display);
        ASSERT_TRUE(test::waitUntil([&] { return m.imageComposition().picture().has_value(); }, pasteBound));
        EXPECT_EQ(m.imageComposition().picture()->name, "Pasted image");
        EXPECT_EQ(m.imageComposition().picture()->image.size(), QSize(side, side));
        EXPECT_EQ(m.message(), std::nullopt);
    }
}

// A picture of 100 MB (10000 × 10000 pixels) on another program's clipboard, pasted through the placeholder's
// "Paste": the page says that it is too large, rather than nothing, however long it takes to arrive.
TEST_F(ImagePageX, AHundredMegabytePictureFromAnotherProgramsClipboardIsSaidTooLarge) {
    openWindow(Tab::image);
    AppModel& m = fakes.model();
    ImagePage& page = pageAs<ImagePage>();
    ASSERT_TRUE(page.placeholder());
    QTemporaryDir folder;
    const QByteArray png = test::storedGreyPng(10000, 10000);
    ASSERT_GE(png.size(), 100'000'000);
    const test::ClipboardOwner owner(x(), test::writtenFile(folder, "large.png", png).toLocalFile());
    ASSERT_TRUE(owner.holds()) << "xclip never held the clipboard";

    QTest::mouseClick(&page.placeholder()->paste(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }, pasteBound));
    EXPECT_EQ(m.message(),
              (AppModel::Message{"That picture is too large to print (10000 \u00D7 10000 pixels).", true}));
    EXPECT_EQ(m.tab(), Tab::image);
    EXPECT_FALSE(m.imageComposition().picture());
    EXPECT_TRUE(page.placeholder()->message().isVisible());
    ASSERT_TRUE(waitPainted(window()));
    test::saveGrab("pasted-100-mb", grab());
}

} // namespace
} // namespace quillop
