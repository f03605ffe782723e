/*
 * Intersects the server's visible windows of a process with the root's direct children as xwininfo
 * lists them, keeping the former's order.
 */
#include "TopLevelWindows.h"

#include <QRegularExpression>

#include <algorithm>

namespace quillop::test {

std::vector<XWindow> topLevelWindowsOf(const XServer& server, qint64 pid) {
    std::vector<XWindow> children;
    const QString listing = QString::fromUtf8(server.xwininfo({"-root", "-children"}).output);
    // A child's line begins with its indented id; multiline mode lets ^ match at each line's
    // start.
    static const QRegularExpression window(R"(^\s+(0x[0-9a-f]+) )", QRegularExpression::MultilineOption);
    for (auto match = window.globalMatch(listing); match.hasNext();)
        children.push_back(match.next().captured(1).toULong(nullptr, 16));
    std::vector<XWindow> windows = server.visibleWindowsOf(pid);
    std::erase_if(windows,
                  [&](XWindow id) { return std::find(children.begin(), children.end(), id) == children.end(); });
    return windows;
}

} // namespace quillop::test
