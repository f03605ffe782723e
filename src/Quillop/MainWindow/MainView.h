#pragma once

#include "Quillop/MainWindow/Pages.h"

#include <QSplitter>

namespace quillop {

class PageBar;
class Sidebar;

// The main window's whole content: the sidebar beside the page of the tab the model shows, with the bar over
// the page. The page is built anew whenever the tab changes; only the shown page exists.
class MainView final : public QSplitter {
public:
    static constexpr int leastWidth = 940;
    static constexpr int leastHeight = 540;

    MainView(AppModel& model, PageMaker pages, QWidget* parent = nullptr);

    Sidebar& sidebar() const { return *sidebar_; }
    PageBar& bar() const { return *bar_; }
    QWidget* page() const { return page_; }

protected:
    bool event(QEvent* event) override;

private:
    void showPage();

    AppModel& model_;
    PageMaker pages_;
    Sidebar* sidebar_;
    QWidget* detail_;
    PageBar* bar_;
    QWidget* page_ = nullptr;
};

} // namespace quillop
