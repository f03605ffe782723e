#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quillop::test {

// A PDF of `pages` pages of one size (in points) that all draw one shared content stream: a document of any
// length in a few bytes a page.
inline std::string pdfOfPages(int pages, double width, double height, const std::string& content = {}) {
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int p = 0; p < pages; ++p) kids += std::to_string(p + 4) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    char box[96];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", width, height);
    for (int p = 0; p < pages; ++p)
        object("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) + " /Contents 3 0 R >>");
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Pages 10 points wide and 1,700 high, with nothing on them: 65,280 rows each at the paper's width.
inline std::string tallBlankPdf(int pages) {
    return pdfOfPages(pages, 10, 1700);
}

// Letter pages that take long to draw and print nothing: each fills `rectangles` small rectangles in white.
inline std::string slowBlankPdf(int pages, int rectangles) {
    std::string content = "1 g\n";
    for (int i = 0; i < rectangles; ++i)
        content += std::to_string(i % 500) + " " + std::to_string((i / 500) % 700) + " 1 1 re f\n";
    return pdfOfPages(pages, 612, 792, content);
}

} // namespace quillop::test
