#include "Quillop/MainWindow/Settings/SettingsPage.h"

#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/Settings/AirPrintSettings.h"
#include "Quillop/MainWindow/Settings/GeneralSettings.h"
#include "Quillop/MainWindow/Settings/HTTPSettings.h"
#include "Quillop/MainWindow/Settings/HubSettings.h"
#include "Quillop/MainWindow/Settings/PrinterSettings.h"
#include "Quillop/MainWindow/Settings/SettingsTabPicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillop {

namespace {
// Forms read best in a column of this width at most, centred in a wide window.
constexpr int formWidth = 720;
constexpr int formMargin = 24;

// The page of a tab, with its view state as it starts.
QWidget* pageFor(AppModel::SettingsTab tab, AppModel& model) {
    switch (tab) {
    case AppModel::SettingsTab::general:
        return new GeneralSettings(model, model.updates());
    case AppModel::SettingsTab::printers:
        return new PrinterSettings(model);
    case AppModel::SettingsTab::airPrint:
        return new AirPrintSettings(model);
    case AppModel::SettingsTab::http:
        return new HTTPSettings(model);
    case AppModel::SettingsTab::hub:
        return new HubSettings(model);
    }
    return new QWidget;
}
} // namespace

SettingsPage::SettingsPage(AppModel& model, PageBar& bar, QWidget* parent) : QWidget(parent), model_(model) {
    bar.setTitle(QStringLiteral("Settings"));
    picker_ = new SettingsTabPicker(model_);
    bar.addPrincipal(picker_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    column->addWidget(scroll_, 1);

    connect(&model_, &AppModel::settingsTabChanged, this, [this] { showTab(); });
    showTab();
}

void SettingsPage::showTab() {
    // The old page goes at once with whatever it had open (a confirmation, the log). It may be the one whose
    // action changed the tab, so it is deleted once that action has returned.
    if (QWidget* old = scroll_->takeWidget()) {
        for (QWidget* window : old->findChildren<QWidget*>())
            if (window->isWindow()) window->hide();
        old->hide();
        old->deleteLater();
    }
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(formMargin, formMargin, formMargin, formMargin);
    content_ = pageFor(model_.settingsTab(), model_);
    content_->setMaximumWidth(formWidth);
    row->addStretch(0);
    row->addWidget(content_, 1);
    row->addStretch(0);
    scroll_->setWidget(holder);
}

} // namespace quillop
