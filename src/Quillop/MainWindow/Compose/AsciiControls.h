#pragma once

#include "PrintRendering/AsciiArt.h"
#include "Quillop/MainWindow/Compose/Binding.h"

#include <QObject>

#include <array>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace quillop {

// The ASCII-art options as four rows of a form: "Characters", "Your own", "Columns" and "Edges". Each control
// edits one field and writes the whole value back, the other fields as they were.
class AsciiControls final : public QObject {
    Q_OBJECT
public:
    // Puts the rows into `form` from row `at` on; their widgets belong to `owner`.
    AsciiControls(Binding<AsciiArt> art, QFormLayout& form, int at, QWidget* owner);

    QComboBox& style() const { return *style_; }
    QLineEdit& characters() const { return *characters_; }
    QComboBox& columns() const { return *columns_; }
    QCheckBox& edges() const { return *edges_; }
    // The rows' fields, top to bottom.
    std::array<QWidget*, 4> fields() const;

    // Shows or hides the four rows; the value stays as it is.
    void setShown(bool shown);
    bool isShown() const;
    // Shows the bound value again, leaving the text field alone while it holds it already.
    void refresh();

private:
    void edit(const std::function<void(AsciiArt&)>& change);

    Binding<AsciiArt> art_;
    QFormLayout& form_;
    QComboBox* style_;
    QLineEdit* characters_;
    QComboBox* columns_;
    QCheckBox* edges_;
};

} // namespace quillop
