// Wrapped plain text: the printers' status lines stop at their last line with an ellipsis, footnotes show every
// word at any width.
#include "Quillop/MainWindow/Settings/Note.h"
#include "Quillop/MainWindow/WrappedText.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace quillop {
namespace {

// The printers' lines and the note are compared word by word, so the text has single spaces
// throughout, including the one that ends the first literal.
const QString footnote = "A hot printhead needs less: half the intensity at 55 °C. Over 65 °C, a print waits up to 2 "
                         "minutes for it to cool. Without this, long dark prints turn the paper black.";

TEST(WrappedText, AtMostItsLinesOrEveryWord) {
    WrappedText limited(2);
    limited.setText(footnote);
    Note note(footnote);
    const QStringList words = footnote.split(' ');
    for (const int width : {90, 160, 320, 2000}) {
        const QStringList cut = limited.lines(width);
        ASSERT_FALSE(cut.isEmpty()) << width;
        EXPECT_LE(cut.size(), 2) << width;
        // A cut text has fewer words than the footnote, as its ellipsis hangs on a word instead of
        // adding one. Narrow widths and the very wide 2000 thus test both outcomes of the next
        // check.
        const bool runsOn = cut.join(' ').split(' ').size() < words.size();
        EXPECT_EQ(cut.back().endsWith(QChar(0x2026)), runsOn) << width << ": " << cut.join('|').toStdString();

        const QStringList all = note.lines(width);
        // Empty parts are skipped so that a space kept at a line's end doesn't count as a word.
        EXPECT_EQ(all.join(' ').split(' ', Qt::SkipEmptyParts), words) << width << ": " << all.join('|').toStdString();
        // The height is a whole number of line spacings with no margin added, so three lines take
        // exactly three spacings.
        EXPECT_EQ(note.heightForWidth(width), int(all.size()) * QFontMetrics(note.font()).lineSpacing()) << width;
        for (const QString& line : all) EXPECT_LE(QFontMetrics(note.font()).horizontalAdvance(line), width) << width;
    }
    EXPECT_EQ(note.text(), footnote);
    EXPECT_EQ(note.lines(2000).size(), 1);
}

} // namespace
} // namespace quillop
