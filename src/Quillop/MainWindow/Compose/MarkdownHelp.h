#pragma once

#include <QFrame>
#include <QToolButton>

#include <array>
#include <utility>

namespace quillop {

// The markdown that the Text page prints, as the help shows it: what to type, what it does.
inline constexpr std::array<std::pair<const char*, const char*>, 8> markdownSyntax{{
    {"# Heading", "## and ### for smaller ones"},
    {"- item", "a bullet; 1. item numbers it"},
    {"- [ ] to do", "a box to tick with a pen; - [x] is ticked"},
    {"**strong**", "white on black"},
    {"*emphasis*", "underlined"},
    {"~~struck~~", "a line through it"},
    {"> quote", "a bar down the side"},
    {"---", "a line across"},
}};

// The markdown help: a note, the syntax table and a last note, in a popup that points up at the button that
// opened it. A press anywhere else closes it.
class MarkdownHelp final : public QFrame {
    Q_OBJECT
public:
    static constexpr int width = 380;
    // The arrow's depth above the panel.
    static constexpr int arrow = 8;

    explicit MarkdownHelp(QWidget& button);

    // Opens under the button, the arrow at its bottom edge, kept on the button's screen; over the button, the
    // arrow at its top edge, when the screen has no room for it below.
    void open();
    bool isAbove() const { return above_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPainterPath outline() const;

    QWidget& button_;
    // Where the arrow's tip stands, across the popup.
    int arrowX_ = width / 2;
    bool above_ = false;
};

// The "Markdown" button at the end of the Text page's bar: each press opens or closes the help.
class MarkdownHelpButton final : public QToolButton {
    Q_OBJECT
public:
    explicit MarkdownHelpButton(QWidget* parent = nullptr);

    bool isShown() const;
    MarkdownHelp& help() const { return *help_; }

protected:
    // The help goes with the page: another page chosen hides this one before it is deleted.
    void hideEvent(QHideEvent* event) override;

private:
    MarkdownHelp* help_;
};

} // namespace quillop
