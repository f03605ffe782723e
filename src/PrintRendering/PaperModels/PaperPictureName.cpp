#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/Unicode.h"

#include <QDateTime>

#include <chrono>

namespace quillop::PaperPicture {

namespace {

// Longest name in a file name: Linux allows 255 bytes, of which the date and its space take 17, a " NN"
// suffix that makes a saved name unique 3 and ".png" 4.
constexpr std::size_t maxNameBytes = 255 - 17 - 3 - 4;
constexpr std::size_t maxNameCharacters = 100;

bool isControl(char32_t scalar) {
    return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F);
}

// "/" becomes "-", ":" becomes ".", control characters become spaces (they split the text).
std::string withoutSeparators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t scalar : unicode::scalars(text)) {
        if (scalar == U'/')
            out += '-';
        else if (scalar == U':')
            out += '.';
        else if (isControl(scalar))
            out += ' ';
        else
            unicode::appendScalar(out, scalar);
    }
    return out;
}

// Runs of whitespace become single spaces, none at either end; then dots go from both ends.
std::vector<std::string> tidied(std::string_view text) {
    std::vector<std::string> out;
    bool pendingSpace = false;
    for (std::string& character : unicode::characters(text)) {
        if (unicode::isWhitespace(unicode::firstScalar(character))) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.emplace_back(" ");
        pendingSpace = false;
        out.push_back(std::move(character));
    }
    std::size_t first = 0;
    std::size_t last = out.size();
    while (first < last && out[first] == ".") ++first;
    while (last > first && out[last - 1] == ".") --last;
    return {out.begin() + std::ptrdiff_t(first), out.begin() + std::ptrdiff_t(last)};
}

} // namespace

std::string fileName(std::string_view title, const std::optional<std::string>& sender, Date date,
                     const QTimeZone& zone) {
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(date).time_since_epoch().count();
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(milliseconds, zone).toString(QStringLiteral("yyyy-MM-dd HH.mm"));

    const std::vector<std::string> characters = tidied(withoutSeparators(sender ? std::string_view(*sender) : title));
    std::string name;
    for (std::size_t i = 0; i < characters.size() && i < maxNameCharacters; ++i) {
        if (name.size() + characters[i].size() > maxNameBytes) break;
        name += characters[i];
    }
    // Nothing left, or a first character too long to fit on its own.
    if (name.empty()) name = "Print";
    return stamp.toStdString() + " " + name + ".png";
}

} // namespace quillop::PaperPicture
