#include "Quillop/MainWindow/MainView.h"

#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/Sidebar.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QEvent>
#include <QVBoxLayout>

namespace quillop {

MainView::MainView(AppModel& model, PageMaker pages, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), model_(model), pages_(std::move(pages)) {
    setMinimumSize(leastWidth, leastHeight);
    setChildrenCollapsible(false);
    setHandleWidth(1);

    sidebar_ = new Sidebar(model_, this);
    addWidget(sidebar_);
    detail_ = new QWidget(this);
    auto* column = new QVBoxLayout(detail_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new PageBar(detail_);
    column->addWidget(bar_);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, detail_));
    addWidget(detail_);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({Sidebar::idealWidth, leastWidth - Sidebar::idealWidth});

    // The line between the sidebar and the page.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, WindowStyle::divider(palette()));
    handle(1)->setPalette(colors);
    handle(1)->setAutoFillBackground(true);

    connect(&model_, &AppModel::tabChanged, this, &MainView::showPage);
    showPage();
}

void MainView::showPage() {
    if (page_) {
        // Later, not now: the old page may be the one whose control chose the new tab.
        page_->hide();
        page_->deleteLater();
    }
    bar_->clear();
    page_ = pages_(model_, model_.tab(), *bar_);
    page_->setParent(detail_);
    static_cast<QVBoxLayout*>(detail_->layout())->addWidget(page_, 1);
    page_->show();
    window()->setWindowTitle(bar_->title());
}

bool MainView::event(QEvent* event) {
    // The window the view goes into takes the page's title.
    if (event->type() == QEvent::ParentChange) window()->setWindowTitle(bar_->title());
    return QSplitter::event(event);
}

} // namespace quillop
