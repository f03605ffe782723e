#include "Quillop/MainWindow/Compose/DropDecision.h"
#include "Quillop/MainWindow/Compose/DropLoader.h"
#include "Quillop/Model/AppModel.h"

namespace quillop {

void applyDrop(AppModel& model, const DropDecision& decision) {
    if (const auto* file = std::get_if<DropDecision::OpenFile>(&decision.action)) {
        // A file it can't use says so in the status line itself.
        model.openDocument(file->url);
    } else if (const auto* picture = std::get_if<DropDecision::LoadPicture>(&decision.action)) {
        // Without a file, nothing tells a photo: it starts with the threshold method.
        model.loadPicture(picture->picture, droppedPictureName, false);
    } else if (const auto* text = std::get_if<DropDecision::SetText>(&decision.action)) {
        // Even a text equal to the page's own clears the status line and brings the Text page forward.
        model.setMarkdown(text->text.toStdString());
        model.setMessage(std::nullopt);
        model.setTab(AppModel::Tab::text);
    } else if (const auto* refused = std::get_if<DropDecision::Refuse>(&decision.action)) {
        // Said on the page it was dropped on.
        model.setMessage(AppModel::Message{refused->message, true});
    }
}

} // namespace quillop
