#include "Quillop/MainWindow/Settings/SettingsTabPicker.h"

#include "Quillop/MainWindow/Settings/SettingsTabs.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace quillop {

SettingsTabPicker::SettingsTabPicker(AppModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    setAccessibleName(QStringLiteral("Settings"));
    // One control: flat segments in one frame, the chosen one pressed in.
    setFrameShape(QFrame::StyledPanel);
    // At its own size in the bar, never squeezed or stretched.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (const AppModel::SettingsTab tab : allSettingsTabs) {
        const std::string_view label = rawValue(tab);
        auto* segment = new QToolButton(this);
        segment->setText(QString::fromUtf8(label.data(), qsizetype(label.size())));
        segment->setCheckable(true);
        segment->setAutoRaise(true);
        // Never squeezed or stretched, with room around the label.
        segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        segment->setFixedWidth(segment->sizeHint().width() + 16);
        group_->addButton(segment, int(tab));
        row->addWidget(segment);
        segments_[tab] = segment;
        connect(segment, &QToolButton::clicked, this, [this, tab] { model_.setSettingsTab(tab); });
    }
    connect(&model_, &AppModel::settingsTabChanged, this, [this] { showTab(); });
    showTab();
}

void SettingsTabPicker::showTab() {
    segments_.at(model_.settingsTab())->setChecked(true);
}

} // namespace quillop
