#pragma once

#include <QWidget>

class QComboBox;

namespace quillop {

class AppModel;
class PictureRow;
class Segments;
class SettingsSection;
class ToneControls;

// The Image page's grouped form over the picture being prepared: the picture row, "Tone" and "Layout". It shows
// the model's composition and edits it through the model; the page calls refresh() when the composition changes.
class ImageForm final : public QWidget {
    Q_OBJECT
public:
    static constexpr int leastWidth = 300;

    explicit ImageForm(AppModel& model, QWidget* parent = nullptr);

    PictureRow& picture() const { return *picture_; }
    ToneControls& tone() const { return *tone_; }
    QComboBox& turn() const { return *turn_; }
    Segments& alignment() const { return *alignment_; }
    SettingsSection& layoutSection() const { return *layout_; }

    void refresh();

private:
    AppModel& model_;
    PictureRow* picture_;
    ToneControls* tone_;
    SettingsSection* layout_;
    QComboBox* turn_;
    Segments* alignment_;
};

} // namespace quillop
