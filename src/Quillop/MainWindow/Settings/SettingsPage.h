#pragma once

#include "Quillop/Model/AppModel.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace quillop {

class SettingsTabPicker;

// The Settings page: the segments that pick a settings tab, centred at the top, and under them the page of the
// model's tab, built anew at every change of tab, so that nothing opened on the old page (a confirmation, the log)
// outlives it.
class SettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(AppModel& model, QWidget* parent = nullptr);

    SettingsTabPicker& picker() const { return *picker_; }
    // The page of the tab shown.
    QWidget* content() const { return content_; }

private:
    void showTab();

    AppModel& model_;
    SettingsTabPicker* picker_;
    QScrollArea* scroll_;
    QPointer<QWidget> content_;
};

} // namespace quillop
