#pragma once

#include <QFrame>
#include <QIcon>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace quillop {

// One choice among a few, as a row of segments: flat, exclusive, checkable buttons in one frame, the chosen one
// pressed in. The owner sets the checked segment from its model and hears the user's choice through `chosen`.
class Segments final : public QFrame {
    Q_OBJECT
public:
    explicit Segments(QWidget* parent = nullptr);

    // Adds a segment at the end: a text, a symbol, or both. Its index is its place in the row.
    QAbstractButton* add(const QString& text, const QIcon& icon = {});
    QAbstractButton* segment(int index) const { return segments_.at(std::size_t(index)); }
    int count() const { return int(segments_.size()); }

    // Presses the segment in without announcing it.
    void setChecked(int index);
    // The segment pressed in; −1 before the first is set.
    int checked() const;

signals:
    // The user chose the segment, be it the one already chosen or another.
    void chosen(int index);

private:
    QHBoxLayout* row_;
    QButtonGroup* group_;
    std::vector<QAbstractButton*> segments_;
};

} // namespace quillop
