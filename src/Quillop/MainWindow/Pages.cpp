#include "Quillop/MainWindow/Pages.h"

#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/Settings/SettingsPage.h"
#include "Quillop/MainWindow/SidebarItems.h"

#include <QWidget>

namespace quillop {

QWidget* makePage(AppModel& model, AppModel::Tab tab, PageBar& bar) {
    if (tab == AppModel::Tab::settings) return new SettingsPage(model, bar);
    // Each page is titled after its sidebar item.
    bar.setTitle(sidebarItem(tab).label);
    return new QWidget();
}

} // namespace quillop
