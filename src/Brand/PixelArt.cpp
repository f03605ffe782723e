/*
 * Splits the rows of a drawing into cells and joins equal neighbours into runs, the form that
 * painting and SVG work from. width() and runs() both count through cells(), so a column means the
 * same in each.
 */
#include "Brand/PixelArt.h"

#include "Brand/Brand.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace quillop {

namespace {
// The cells of one row: its grapheme clusters as UTF-8.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    const QString text = QString::fromStdString(row);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.push_back(text.mid(start, end - start).toStdString());
        start = end;
    }
    return out;
}
} // namespace

int PixelArt::width() const {
    return rows.empty() ? 0 : int(cells(rows.front()).size());
}

std::vector<PixelArt::Run> PixelArt::runs() const {
    const auto& colors = Brand::palette();
    std::vector<Run> out;
    for (int y = 0; y < height(); ++y) {
        const std::vector<std::string> row = cells(rows[std::size_t(y)]);
        // Runs from here on belong to this row. Without this mark, "##.." above "..##" would join
        // into one, since the first run ends at column 2, where the second begins.
        const std::size_t firstOfRow = out.size();
        for (int x = 0; x < int(row.size()); ++x) {
            const std::string& cell = row[std::size_t(x)];
            auto found = colors.find(cell);
            if (found == colors.end()) continue;
            if (out.size() > firstOfRow) {
                Run& last = out.back();
                // A gap ends a run too: "##.#" gives one of length 2 at column 0 and one of length
                // 1 at column 3.
                if (last.cell == cell && last.x + last.length == x) {
                    ++last.length;
                    continue;
                }
            }
            out.push_back(Run{cell, found->second, x, y, 1});
        }
    }
    return out;
}

} // namespace quillop
