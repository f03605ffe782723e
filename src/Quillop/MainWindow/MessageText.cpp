#include "Quillop/MainWindow/MessageText.h"

#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/AppModel.h"

#include <QApplication>

namespace quillop {

MessageText::MessageText(AppModel& model, QWidget* parent) : QLabel(parent), model_(model) {
    // What a print or a file said may hold anything: it is never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFont(WindowStyle::font(WindowStyle::Text::callout, font()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    connect(&model_, &AppModel::messageChanged, this, &MessageText::refresh);
    refresh();
}

void MessageText::refresh() {
    const auto& message = model_.message();
    setVisible(message.has_value());
    if (!message) {
        clear();
        return;
    }
    setText(QString::fromStdString(message->text));
    // From the application's colours, not this label's own, which the last message coloured.
    const QPalette colors = QApplication::palette(this);
    WindowStyle::setTextColor(*this, message->isError ? WindowStyle::red(colors) : WindowStyle::secondary(colors));
}

} // namespace quillop
