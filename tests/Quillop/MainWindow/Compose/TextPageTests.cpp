// The Text page over the model, offscreen: its choices are the model's, so a new model on the same settings (the
// next run) shows them again.
#include "Quillop/MainWindow/Compose/MarkdownEditor.h"
#include "Quillop/MainWindow/Compose/TextPage.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/MainWindow/Segments.h"
#include "Quillop/Model/FakeModel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace quillop {
namespace {

TEST(TextPage, HidingTickedItemsAndTheSizeSurviveANewModelOnTheSameSettings) {
    test::FakeModel fakes;
    auto bar = std::make_unique<PageBar>();
    auto page = std::make_unique<TextPage>(fakes.model(), *bar);
    page->resize(900, 600);
    page->show();
    fakes.model().setMarkdown("# Shopping\n- [ ] milk\n- [x] eggs");
    const auto all = fakes.model().textRows().size();
    EXPECT_FALSE(page->hideChecked().isChecked());
    QTest::mouseClick(&page->hideChecked(), Qt::LeftButton, {}, QPoint(8, page->hideChecked().height() / 2));
    ASSERT_TRUE(fakes.model().hideChecked());
    const auto left = fakes.model().textRows().size();
    EXPECT_LT(left, all);
    EXPECT_EQ(page->column().summary().text().toStdString(),
              std::to_string(left) + " rows, " + std::to_string((left + 4) / 8) + " mm of paper");
    QTest::mouseClick(page->sizes().segment(0), Qt::LeftButton);
    ASSERT_EQ(fakes.model().textSize(), TextSize::small);

    // The next run: the model and the page made anew from the same settings.
    page.reset();
    bar = std::make_unique<PageBar>();
    fakes.model_.reset();
    page = std::make_unique<TextPage>(fakes.model(), *bar);
    EXPECT_TRUE(fakes.model().hideChecked());
    EXPECT_TRUE(page->hideChecked().isChecked());
    EXPECT_TRUE(page->sizes().segment(0)->isChecked());
    EXPECT_EQ(page->editor().text().toStdString(), "# Shopping\n- [ ] milk\n- [x] eggs");
    EXPECT_EQ(bar->title(), "Text");

    // Unticked, the ticked items come back.
    const auto hidden = fakes.model().textRows().size();
    QTest::mouseClick(&page->hideChecked(), Qt::LeftButton, {}, QPoint(8, page->hideChecked().height() / 2));
    EXPECT_FALSE(fakes.model().hideChecked());
    EXPECT_GT(fakes.model().textRows().size(), hidden);
}

} // namespace
} // namespace quillop
