#include "Quillop/MainWindow/Settings/SettingsTabPicker.h"

#include "Quillop/MainWindow/Segments.h"
#include "Quillop/MainWindow/Settings/SettingsTabs.h"

#include <QHBoxLayout>

#include <algorithm>

namespace quillop {

SettingsTabPicker::SettingsTabPicker(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAccessibleName(QStringLiteral("Settings"));
    // At its own size in the bar, never squeezed or stretched.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    segments_ = new Segments(this);
    row->addWidget(segments_);
    // The segments follow the tabs' order, so a segment's index is its tab's place in it.
    for (const AppModel::SettingsTab tab : allSettingsTabs) {
        const std::string_view label = rawValue(tab);
        segments_->add(QString::fromUtf8(label.data(), qsizetype(label.size())));
    }
    connect(segments_, &Segments::chosen, this, [this](int index) { model_.setSettingsTab(allSettingsTabs[index]); });
    connect(&model_, &AppModel::settingsTabChanged, this, [this] { showTab(); });
    showTab();
}

QAbstractButton* SettingsTabPicker::segment(AppModel::SettingsTab tab) const {
    return segments_->segment(
        int(std::find(allSettingsTabs.begin(), allSettingsTabs.end(), tab) - allSettingsTabs.begin()));
}

void SettingsTabPicker::showTab() {
    segments_->setChecked(
        int(std::find(allSettingsTabs.begin(), allSettingsTabs.end(), model_.settingsTab()) - allSettingsTabs.begin()));
}

} // namespace quillop
