/*
 * Turns Qt's triggered signal into a call of the item's closure.
 */
#include "Quillop/ScreenPaper/ActionItem.h"

namespace quillop {

ActionItem::ActionItem(const std::string& title, std::function<void()> run, QObject* parent)
    : QAction(literal(title), parent), run(std::move(run)) {
    connect(this, &QAction::triggered, this, [this] {
        // Read at each trigger, so a closure replaced or emptied later counts.
        if (this->run) this->run();
    });
}

QString ActionItem::literal(const std::string& title) {
    return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace quillop
