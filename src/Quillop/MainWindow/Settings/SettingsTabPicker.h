#pragma once

#include "Quillop/Model/AppModel.h"

#include <QFrame>

#include <map>

class QAbstractButton;
class QButtonGroup;

namespace quillop {

// The row of segments that picks the settings tab: one per tab, labelled with its raw value, the model's tab
// checked. Choosing one sets the model's tab.
class SettingsTabPicker final : public QFrame {
    Q_OBJECT
public:
    explicit SettingsTabPicker(AppModel& model, QWidget* parent = nullptr);

    QAbstractButton* segment(AppModel::SettingsTab tab) const { return segments_.at(tab); }

private:
    void showTab();

    AppModel& model_;
    QButtonGroup* group_;
    std::map<AppModel::SettingsTab, QAbstractButton*> segments_;
};

} // namespace quillop
