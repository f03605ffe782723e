// The Text page in the main window on the X server: typing key by key with the rows following within a frame, the
// preview and caption at once with them, and nothing echoed back into the editor; "Hide ticked items"; the Size
// segments; the markdown help; drops on the paper column with the accent outline on the screen while a drag hovers.
#include "ComposeTesting.h"
#include "PrintRendering/MarkdownLayout.h"
#include "Quillop/MainWindow/Compose/DropLoader.h"
#include "Quillop/MainWindow/Compose/DropOutline.h"
#include "Quillop/MainWindow/Compose/MarkdownEditor.h"
#include "Quillop/MainWindow/Compose/MarkdownHelp.h"
#include "Quillop/MainWindow/Compose/TextPage.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/MainWindow/PaperSummary.h"
#include "Quillop/MainWindow/Segments.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

namespace quillop {
namespace {

using Tab = AppModel::Tab;

std::vector<Scanline> rowsOf(const std::string& markdown, bool hideChecked = false) {
    return MarkdownLayout{TextSize::medium, hideChecked, 384}.render(MarkdownDocument(markdown)).rows(128);
}

class TextPageX : public test::ComposeX {};

TEST_F(TextPageX, TypingHidingSizesAndTheHelp) {
    fakes.printerSetUps.push_back([](test::FakePrinters& p) { p.add("Desk"); });
    openWindow(Tab::text);
    AppModel& m = fakes.model();
    TextPage& page = pageAs<TextPage>();
    MarkdownEditor& editor = page.editor();
    EXPECT_EQ(controller->view()->bar().title(), "Text");

    // Emptied, then typed key by key.
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Delete);
    ASSERT_EQ(m.markdown(), "");
    ASSERT_TRUE(test::waitUntil([&] {
        fakes.clock.advance(FrameClock::displayInterval());
        return m.textRows().empty();
    }));
    EXPECT_EQ(page.column().summary().text(), "Nothing to print");
    int rowChanges = 0;
    QObject::connect(&m, &AppModel::textRowsChanged, [&] { ++rowChanges; });
    const std::string typed = "# Shopping\n- [ ] milk\n- [x] eggs";
    std::string sofar;
    for (const char c : typed) {
        const int before = rowChanges;
        if (c == '\n')
            QTest::keyClick(&editor, Qt::Key_Return);
        else
            QTest::keyClick(&editor, c);
        sofar += c;
        ASSERT_EQ(m.markdown(), sofar);
        // The rows follow within a frame, laid out off the main thread.
        ASSERT_TRUE(test::waitUntil([&] {
            fakes.clock.advance(FrameClock::displayInterval());
            return m.textRows() == rowsOf(sofar);
        })) << sofar;
        EXPECT_LE(rowChanges - before, 1) << sofar;
        // The caption and the preview follow the rows at once.
        EXPECT_EQ(page.column().summary().text().toStdString(), paperSummary(m.textRows().size())) << sofar;
        EXPECT_EQ(page.column().preview().pictureRect().height(), int(m.textRows().size())) << sofar;
        // Nothing came back into the editor: the text is the typing, the cursor where it left off.
        EXPECT_EQ(editor.text().toStdString(), sofar);
        EXPECT_EQ(editor.textCursor().position(), int(QString::fromStdString(sofar).size()));
    }
    EXPECT_TRUE(editor.document()->isUndoAvailable());
    EXPECT_EQ(m.textRows(), rowsOf(typed));
    test::saveGrab("typed", grab());

    // Hiding ticked items takes the eggs out of the preview.
    EXPECT_EQ(page.hideChecked().toolTip(),
              "Leaves out - [x] items, so a shopping list prints only what's left to buy.");
    QTest::mouseClick(&page.hideChecked(), Qt::LeftButton, {}, QPoint(8, page.hideChecked().height() / 2));
    EXPECT_TRUE(m.hideChecked());
    EXPECT_EQ(m.textRows(), rowsOf("# Shopping\n- [ ] milk"));
    EXPECT_EQ(page.column().preview().pictureRect().height(), int(m.textRows().size()));

    // The size segments, in the middle of the bar.
    Segments& sizes = page.sizes();
    QStringList labels;
    for (int i = 0; i < sizes.count(); ++i) labels << sizes.segment(i)->text();
    EXPECT_EQ(labels.join('|').toStdString(), "Small|Medium|Large|XL");
    EXPECT_TRUE(sizes.segment(1)->isChecked());
    const QRect bar = inWindow(controller->view()->bar());
    EXPECT_LE(std::abs(inWindow(sizes).center().x() - bar.center().x()), 2);
    const auto mediumRows = m.textRows().size();
    QTest::mouseClick(sizes.segment(3), Qt::LeftButton);
    EXPECT_EQ(m.textSize(), TextSize::xlarge);
    EXPECT_TRUE(sizes.segment(3)->isChecked());
    EXPECT_GT(m.textRows().size(), mediumRows);
    EXPECT_EQ(page.column().preview().pictureRect().height(), int(m.textRows().size()));

    // The help opens under its button, with its eight rows between its two notes.
    MarkdownHelpButton& helpButton = page.help();
    QTest::mouseClick(&helpButton, Qt::LeftButton);
    MarkdownHelp& help = helpButton.help();
    ASSERT_TRUE(waitForPopup(help));
    ASSERT_TRUE(waitPainted(help));
    // The button is near the bottom of the screen: the help stands over it, its arrow on the button's top edge.
    const QPoint on = helpButton.mapToGlobal(QPoint(helpButton.width() / 2, 0));
    EXPECT_TRUE(help.isAbove());
    EXPECT_EQ(help.geometry().bottom() + 1, on.y());
    EXPECT_TRUE(help.geometry().left() <= on.x() && on.x() <= help.geometry().right());
    EXPECT_TRUE(help.screen()->geometry().contains(help.geometry()));
    std::vector<QLabel*> texts;
    for (QLabel* label : help.findChildren<QLabel*>()) texts.push_back(label);
    std::sort(texts.begin(), texts.end(),
              [](QLabel* a, QLabel* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
    QStringList read;
    for (QLabel* label : texts) read << label->text();
    QStringList expected{"Every new line is a line break, so a list typed one item a line prints one item a line."};
    for (const auto& [typedText, does] : markdownSyntax) expected << typedText << does;
    expected << "Emoji print as boxes.";
    EXPECT_EQ(read.join('|').toStdString(), expected.join('|').toStdString());
    for (QLabel* label : texts)
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    // What the server holds of the window and of the popup over it. (Xvfb keeps what lies under a popup apart,
    // so a grab of the whole screen shows no popup there: each window is grabbed on its own.)
    QImage both = grab();
    {
        QPainter painter(&both);
        painter.setClipRegion(help.mask().translated(help.geometry().topLeft() - window().geometry().topLeft()));
        painter.drawImage(help.geometry().topLeft() - window().geometry().topLeft(), x().grabWindow(help.winId()));
    }
    test::saveGrab("help", both);

    // A second press on the button, a real one through the server, closes it for good. (Still open on the
    // server before it: a press that finds it closed would open it again.)
    ASSERT_TRUE(help.isVisible() && x().isViewable(help.winId())) << "the help closed before the press";
    const QPoint button = helpButton.mapToGlobal(helpButton.rect().center());
    x().xdotool({"mousemove", "--sync", QString::number(button.x()), QString::number(button.y())});
    x().xdotool({"click", "1"});
    ASSERT_TRUE(test::waitUntil([&] { return !help.isVisible(); }));
    // The press that closed it reached the button no more: it stays closed.
    flush();
    flush();
    EXPECT_FALSE(help.isVisible()) << "the press opened it again";
    // Opened once more, it goes with the page when another page is chosen.
    QTest::mouseClick(&helpButton, Qt::LeftButton);
    ASSERT_TRUE(waitForPopup(help));
    QPointer<MarkdownHelp> open(&help);
    m.setTab(Tab::history);
    EXPECT_FALSE(open && open->isVisible());
    // As the event loop would, between two of its turns: the old page is gone, its help with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
    m.setTab(Tab::text);
    EXPECT_FALSE(pageAs<TextPage>().help().isShown());
}

TEST_F(TextPageX, APictureFileDroppedOnThePaperColumnOpensOnTheImagePage) {
    QTemporaryDir folder;
    const QString file = folder.filePath("Harbour.png");
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 30; y < 90; ++y)
        for (int x = 40; x < 160; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(file));
    openWindow(Tab::text);
    AppModel& m = fakes.model();
    TextPage& page = pageAs<TextPage>();
    PaperColumn& column = page.column();

    // Over the preview: the column takes it and is outlined in the accent colour, 4 pixels inside its edges.
    Drag drag;
    drag.data.setUrls({QUrl::fromLocalFile(file)});
    ASSERT_TRUE(enter(drag, column, column.rect().center()));
    EXPECT_EQ(drag.target, &column);
    EXPECT_TRUE(page.drops().isTargeted());
    const QImage hovered = grab();
    test::saveGrab("hovered", hovered);
    const QRect edge = inWindow(column);
    const QColor accent = WindowStyle::accent(column.palette());
    const auto isAccent = [&](QPoint at) {
        const QColor seen = hovered.pixelColor(at);
        return std::abs(seen.red() - accent.red()) + std::abs(seen.green() - accent.green()) +
                   std::abs(seen.blue() - accent.blue()) <
               24;
    };
    for (const QPoint& side : {QPoint(edge.left(), edge.center().y()), QPoint(edge.center().x(), edge.top())}) {
        const QPoint in = side.x() == edge.left() ? QPoint(1, 0) : QPoint(0, 1);
        EXPECT_FALSE(isAccent(side + in * 3)) << "at inset 3";
        for (int inset = 4; inset <= 6; ++inset) EXPECT_TRUE(isAccent(side + in * inset)) << "at inset " << inset;
        EXPECT_FALSE(isAccent(side + in * 8)) << "at inset 8";
    }
    for (const QPoint& side : {QPoint(edge.right(), edge.center().y()), QPoint(edge.center().x(), edge.bottom())}) {
        const QPoint in = side.x() == edge.right() ? QPoint(-1, 0) : QPoint(0, -1);
        EXPECT_TRUE(isAccent(side + in * 5)) << "at inset 5 from the far side";
    }
    // Nothing of the outline is left when the drag leaves.
    leave(drag);
    EXPECT_FALSE(page.drops().isTargeted());
    const QImage left = grab();
    EXPECT_FALSE(left.pixelColor(QPoint(edge.left() + 5, edge.center().y())) ==
                 hovered.pixelColor(QPoint(edge.left() + 5, edge.center().y())));

    // Over the Print button, dropped: the Image page comes, named after the file.
    ASSERT_TRUE(enter(drag, column, column.printButton().geometry().center()));
    EXPECT_EQ(drag.target, &column);
    EXPECT_TRUE(drop(drag));
    EXPECT_FALSE(page.drops().isTargeted());
    EXPECT_EQ(m.tab(), Tab::text) << "the drop is taken on the next turn of the event loop";
    ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::image; }));
    ASSERT_TRUE(m.imageComposition().picture());
    EXPECT_EQ(m.imageComposition().picture()->name, "Harbour.png");
    EXPECT_EQ(m.method(), HalftoneMethod::threshold);
}

} // namespace
} // namespace quillop
