/*
 * Shows one of two layouts and switches between them as the model gains or loses its picture. The
 * constructor sets up what lasts, the drop handling and the bar's buttons, then showComposition()
 * builds the first layout and runs again at each imageCompositionChanged. It refreshes a form
 * already shown, leaves a placeholder alone, and otherwise replaces content_ with everything in
 * it.
 */
#include "Quillop/MainWindow/Compose/ImagePage.h"

#include "Quillop/MainWindow/Compose/ClipboardPaste.h"
#include "Quillop/MainWindow/Compose/DropLoader.h"
#include "Quillop/MainWindow/Compose/ImageForm.h"
#include "Quillop/MainWindow/Compose/PicturePlaceholder.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/AppModel.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillop {

namespace {
// Made without a parent; the caller hands it to the bar. The title is not drawn, as only the icon
// shows, but it still names the button for accessibility.
QToolButton* barButton(const QString& title, std::string_view symbol, const QString& tip, const QColor& ink) {
    auto* button = new QToolButton();
    button->setText(title);
    button->setIcon(Symbols::icon(symbol, ink));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(title);
    return button;
}
} // namespace

ImagePage::ImagePage(AppModel& model, PageBar& bar, QWidget* parent) : QWidget(parent), model_(model) {
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    // Installed on the page rather than on content_, so it outlasts a change of layout.
    drops_ = new DropLoader(model_, *this);

    bar.setTitle(QStringLiteral("Image"));
    const QColor ink = palette().color(QPalette::WindowText);
    choose_ = barButton(QStringLiteral("Choose\u2026"), "folder",
                        QStringLiteral("Choose a picture or a text file (⌘O)"), ink);
    paste_ = barButton(QStringLiteral("Paste"), "doc.on.clipboard", QStringLiteral("Paste a picture or text"), ink);
    bar.addAction(choose_);
    bar.addAction(paste_);
    AppModel* m = &model_;
    connect(choose_, &QToolButton::clicked, choose_, [m] { m->chooseFile(); });
    connect(paste_, &QToolButton::clicked, paste_, [m] { pasteClipboard(*m); });

    connect(&model_, &AppModel::imageCompositionChanged, this, &ImagePage::showComposition);
    showComposition();
}

void ImagePage::showComposition() {
    const ImageComposition& composition = model_.imageComposition();
    const bool hasPicture = composition.picture().has_value();
    // form_ and column_ are set and cleared together, so a form means there is a column too.
    // Keeping both leaves the form's scroll position alone while settings change.
    if (hasPicture && form_) {
        form_->refresh();
        column_->rowsChanged();
        return;
    }
    if (!hasPicture && placeholder_) return;

    // The other layout. The old one goes once control is back in the event loop: its own button may have
    // brought this change.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // Whichever of these are set lie inside the old content_ and die with it; clearing them also
    // lets the accessors tell which layout is shown.
    form_ = nullptr;
    column_ = nullptr;
    placeholder_ = nullptr;
    content_ = new QWidget(this);
    if (hasPicture) {
        auto* row = new QHBoxLayout(content_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* scroll = new QScrollArea(content_);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        form_ = new ImageForm(model_);
        scroll->setWidget(form_);
        // The scroll area does not take over its widget's minimum width, and with no horizontal
        // bar a narrower area would cut the form off.
        scroll->setMinimumWidth(form_->minimumWidth());
        row->addWidget(scroll, 1);
        row->addWidget(WindowStyle::divider(Qt::Vertical, content_));
        AppModel* m = &model_;
        // Given functions, not values: each call reads the composition the model holds then, so
        // after an edit showComposition() only has to call rowsChanged().
        column_ = new PaperColumn(
            model_, [m] { return std::span<const Scanline>(m->imageComposition().rows()); },
            [m] { return m->printImage(); }, content_);
        row->addWidget(column_);
    } else {
        auto* column = new QVBoxLayout(content_);
        column->setContentsMargins(0, 0, 0, 0);
        placeholder_ = new PicturePlaceholder(model_, content_);
        column->addWidget(placeholder_);
    }
    layout()->addWidget(content_);
    content_->show();
}

} // namespace quillop
