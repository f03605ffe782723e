#pragma once

#include "Quillop/Model/AppModel.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace quillop {

class PageBar;
class SettingsTabPicker;

// The Settings page: the segments that pick a settings tab, in the middle of the bar over the page, and under the
// bar the page of the model's tab, built anew at every change of tab, so that nothing opened on the old page (a
// confirmation, the log) outlives it. The segments go when the bar is cleared for the next page.
class SettingsPage final : public QWidget {
    Q_OBJECT
public:
    SettingsPage(AppModel& model, PageBar& bar, QWidget* parent = nullptr);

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
