// A multi-page PDF to printer rows, next to poppler's own pdftoppm rendering the same document to grey at
// the paper width, in one run: the ratio says what our decoding, trimming and halftoning cost beyond the
// rasterising itself.
#include "PrintRendering/DocumentPages.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace quillop;

namespace {

constexpr int pageCount = 10;

// Letter pages of Helvetica text in two sizes with a few ruled boxes, written as a plain PDF.
std::vector<std::uint8_t> textDocument() {
    // Object n of the PDF is objects[n - 1]: 1 is the catalog, 2 the page tree and 3 the font. The
    // page tree stays empty here because it must list pages that have no numbers yet.
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string kids;
    for (int p = 0; p < pageCount; ++p) {
        std::string content = "BT /F1 18 Tf 72 740 Td (Page " + std::to_string(p + 1) + " of the weekly notes) Tj ET\n";
        // PDF measures y upwards from the bottom edge, so the baselines fall by 13 points from 710
        // to 710 - 47 * 13 = 99, which keeps all 48 lines inside the box that starts at 60.
        for (int line = 0; line < 48; ++line)
            content += "BT /F1 10 Tf 72 " + std::to_string(710 - line * 13) + " Td (Line " + std::to_string(line) +
                       ": the quick brown fox jumps over the lazy dog, 0123456789 times.) Tj ET\n";
        content += "0.5 w 60 60 492 690 re S 0.3 g 400 600 120 80 re f\n";
        // The length counts the content alone; the line break before endstream is not part of it.
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        // Right after the push, the vector's size is the number of the object just added. The
        // first page has its stream in object 4 and itself in object 5, the second in 6 and 7, so
        // kids begins "5 0 R 7 0 R ".
        const int stream = int(objects.size());
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                          "/Contents " +
                          std::to_string(stream) + " 0 R >>");
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>";

    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the cross-reference table needs the byte
        // where "n 0 obj" starts.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // The count is one more than the objects because entry 0, the head of the free list, belongs
    // to the table. Ten pages give 3 + 2 * 10 = 23 objects and so 24 entries.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto offset : offsets) {
        char entry[24];
        // A cross-reference entry must be exactly 20 bytes, including the space before the line
        // break, because readers find entries by multiplying. The 24-byte buffer also holds the
        // terminating zero.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

const std::vector<std::uint8_t>& document() {
    // Built on the first call and shared by the three benchmarks, so they all read the same bytes.
    static const std::vector<std::uint8_t> bytes = textDocument();
    return bytes;
}

void pdfToRows(benchmark::State& state) {
    std::size_t rows = 0;
    for (auto _ : state) {
        auto strip = DocumentPages::rows(document(), DocumentFormat::pdf, 384, 1, Tone::standard());
        rows = strip.size();
        benchmark::DoNotOptimize(strip);
    }
    state.counters["rows"] = double(rows);
    state.counters["pages"] = pageCount;
}
BENCHMARK(pdfToRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void pdfToPages(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DocumentPages::decode(document(), DocumentFormat::pdf, 384));
}
BENCHMARK(pdfToPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same document through poppler's command-line renderer alone, process start included.
void pdftoppmGrey(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("notes.pdf").toStdString();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before pdftoppm opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(document().data()), std::streamsize(document().size()));
    const std::string command =
        "pdftoppm -gray -scale-to-x 384 '" + path + "' '" + dir.filePath("page").toStdString() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("pdftoppm failed (is poppler-utils installed?)");
}
// Real time matters here: the rendering happens in a child process, whose work is missing from
// this process's own CPU time.
BENCHMARK(pdftoppmGrey)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
