#pragma once

#include <QWidget>

#include <string>

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;

namespace quillop {

class Note;

// A text of the settings' model (UTF-8) as a label shows it.
inline QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// One section of a settings form: a header above a grouped box of labelled rows, and a footnote under it. The
// header and the footnote take no room while they are empty.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSection(QWidget* parent = nullptr);

    // The header's text, none hiding the header; the header row also takes widgets after the text (a section's
    // own buttons).
    void setHeader(const QString& text);
    QString header() const;
    QHBoxLayout& headerRow() { return *headerRow_; }

    QFormLayout& form() { return *form_; }
    QGroupBox& box() { return *box_; }

    void setNote(const QString& text);
    QString note() const;

private:
    QWidget* headerArea_;
    QHBoxLayout* headerRow_;
    QLabel* header_;
    QGroupBox* box_;
    QFormLayout* form_;
    Note* note_;
};

} // namespace quillop
