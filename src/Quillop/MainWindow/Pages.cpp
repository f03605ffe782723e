/*
 * Picks the page class for a tab and has it built with the model and the bar. The page comes back
 * without a parent, so the caller must take it over, as MainView::showPage does.
 */
#include "Quillop/MainWindow/Pages.h"

#include "Quillop/MainWindow/Compose/ImagePage.h"
#include "Quillop/MainWindow/Compose/TextPage.h"
#include "Quillop/MainWindow/History/HistoryPage.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/Settings/SettingsPage.h"
#include "Quillop/MainWindow/SidebarItems.h"

#include <QWidget>

namespace quillop {

QWidget* makePage(AppModel& model, AppModel::Tab tab, PageBar& bar) {
    switch (tab) {
    case AppModel::Tab::text:
        return new TextPage(model, bar);
    case AppModel::Tab::image:
        return new ImagePage(model, bar);
    case AppModel::Tab::settings:
        return new SettingsPage(model, bar);
    case AppModel::Tab::history:
        return new HistoryPage(model, bar);
    }
    // Each page is titled after its sidebar item.
    bar.setTitle(sidebarItem(tab).label);
    // Only a tab without a case above gets here; the caller uses the result unchecked, so it gets
    // an empty widget and not null.
    return new QWidget();
}

} // namespace quillop
