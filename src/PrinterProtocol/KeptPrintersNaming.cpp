#include "PrinterProtocol/KeptPrinters.h"

#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace quillop {

namespace {
QString cleaned(std::string_view name) {
    // Every code point with the Unicode White_Space property separates words; QChar::isSpace is that set.
    const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
    QString out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c)) {
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank) out += QLatin1Char(' ');
        pendingBlank = false;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// The form in which names compare: cleaned, then lower case.
QString folded(std::string_view name) {
    return cleaned(name).toLower();
}

// User-perceived characters, so that an accented letter or a flag counts once.
qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}
} // namespace

std::string KeptPrinters::cleanName(std::string_view name) {
    return cleaned(name).toStdString();
}

std::string KeptPrinters::storedName(std::string_view name) {
    // No name has more user-perceived characters than bytes.
    if (name.size() <= std::size_t(maxNameLength)) return std::string(name);
    QString clean = cleaned(name);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, clean);
    qsizetype end = 0;
    for (int count = 0; count < maxNameLength; ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1) return std::string(name);
        end = next;
    }
    if (finder.toNextBoundary() == -1) return std::string(name);
    clean.truncate(end);
    // A cut that falls after a blank leaves none at the end, as cleaning does.
    while (clean.endsWith(QLatin1Char(' '))) clean.chop(1);
    return clean.toStdString();
}

std::optional<KeptPrinters::Printer> KeptPrinters::printerNamed(std::string_view name) const {
    const QString wanted = folded(name);
    for (const Printer& p : printers_)
        if (folded(p.name) == wanted) return p;
    return std::nullopt;
}

bool KeptPrinters::isNameTaken(std::string_view name) const {
    const QString wanted = folded(name);
    const auto same = [&](const std::string& other) { return folded(other) == wanted; };
    return std::any_of(printers_.begin(), printers_.end(), [&](const Printer& p) { return same(p.name); }) ||
           std::any_of(elsewhere_.begin(), elsewhere_.end(), [&](const Elsewhere& e) { return same(e.name); });
}

std::optional<std::string> KeptPrinters::nameProblem(std::string_view name, const QUuid& id) const {
    const QString clean = cleaned(name);
    if (clean.isEmpty()) return "A printer needs a name.";
    if (characterCount(clean) > maxNameLength)
        return "A printer's name can be at most " + std::to_string(maxNameLength) + " characters.";
    if (clean.contains(QLatin1Char('/')))
        return "A printer's name can't have a / in it: senders type it after one, as in @you/labels.";
    const std::string cleanText = clean.toStdString();
    if (auto other = printerNamed(cleanText); other && other->id != id)
        return "Another printer is called " + other->name + ".";
    const QString wanted = clean.toLower();
    for (const Elsewhere& e : elsewhere_)
        if (folded(e.name) == wanted) return e.on + " has a printer called " + e.name + ".";
    return std::nullopt;
}

std::string KeptPrinters::uniqueName(std::string_view base) const {
    // Each taken candidate is carried by a different printer, so at most that many tries fail.
    std::string candidate(base);
    for (int counter = 2; isNameTaken(candidate); ++counter)
        candidate = std::string(base) + " " + std::to_string(counter);
    return candidate;
}

bool KeptPrinters::rename(const QUuid& id, std::string_view name) {
    if (nameProblem(name, id)) return false;
    const auto it = find(id);
    if (it == printers_.end()) return false;
    it->name = cleanName(name);
    return true;
}

} // namespace quillop
