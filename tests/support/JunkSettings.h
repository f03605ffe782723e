#pragma once

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>

namespace quillop::test {

// A settings file that another program filled: `head` (the INI text of the owner's settings) followed by junk keys of
// up to a megabyte each, `size` bytes in all. Made in the test, never kept in the repository.
inline QByteArray settingsWithJunk(QByteArray head, qint64 size) {
    constexpr qint64 line = 1024 * 1024;
    for (int n = 0; size - head.size() > line + 64; ++n)
        head += "junk" + QByteArray::number(n) + "=" + QByteArray(line, 'j') + "\n";
    const QByteArray last = "junkLast=";
    head += last + QByteArray(std::max<qint64>(0, size - head.size() - last.size() - 1), 'j') + "\n";
    return head;
}

// Random bytes, the same for the same seed.
inline QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) bytes.append(char(random.generate() & 0xff));
    return bytes;
}

} // namespace quillop::test
