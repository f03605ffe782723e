#pragma once

#include "Quillop/Model/AppModel.h"

#include <QWidget>

class QAbstractButton;

namespace quillop {

class Segments;

// The row of segments that picks the settings tab: one per tab, labelled with its raw value, the model's tab
// checked. Choosing one sets the model's tab.
class SettingsTabPicker final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTabPicker(AppModel& model, QWidget* parent = nullptr);

    QAbstractButton* segment(AppModel::SettingsTab tab) const;

private:
    void showTab();

    AppModel& model_;
    Segments* segments_;
};

} // namespace quillop
