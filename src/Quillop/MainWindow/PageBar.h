#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace quillop {

// The bar over the page shown: the page's title on the left, the page's principal controls in the middle and
// its actions on the right. A page fills it when it is built; the window takes its title from it.
class PageBar final : public QWidget {
public:
    explicit PageBar(QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    // A secondary line under the title (a page's count of things); empty takes no room.
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);
    // Controls in the middle of the bar.
    void addPrincipal(QWidget* control);
    // Actions at the right end, in the order added.
    void addAction(QWidget* action);
    // Takes the page's controls away, for the next page.
    void clear();

private:
    QLabel* title_;
    QLabel* subtitle_;
    QHBoxLayout* principal_;
    QHBoxLayout* actions_;
};

} // namespace quillop
