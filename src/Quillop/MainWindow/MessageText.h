#pragma once

#include <QLabel>

namespace quillop {

class AppModel;

// The application's status line: the model's message as plain text, wrapped over as many lines as it needs,
// red for an error and in the secondary colour otherwise, selectable so that it can be copied. Takes no space
// while there is no message.
class MessageText final : public QLabel {
public:
    explicit MessageText(AppModel& model, QWidget* parent = nullptr);

    void refresh();

private:
    AppModel& model_;
};

} // namespace quillop
