/*
 * Builds the Text page and ties its controls to the model in both directions. A user's click
 * writes to the model, and the model's change signals set the controls, so a change made elsewhere
 * shows here too. The paper column draws its rows through a callback that reads the model, and is
 * told by textRowsChanged when they are new. The size segments are handed to the page's bar, so
 * their update must not depend on the page being alive.
 */
#include "Quillop/MainWindow/Compose/TextPage.h"

#include "Quillop/MainWindow/Compose/ComposeTexts.h"
#include "Quillop/MainWindow/Compose/DropLoader.h"
#include "Quillop/MainWindow/Compose/MarkdownEditor.h"
#include "Quillop/MainWindow/Compose/MarkdownHelp.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/MainWindow/Segments.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/AppModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quillop {

namespace {
// The segments are added in the order of allTextSizes, so a size's position there is also its
// segment's index; the chosen signal uses the same mapping backwards.
int sizeIndex(TextSize size) {
    return int(std::find(allTextSizes.begin(), allTextSizes.end(), size) - allTextSizes.begin());
}
} // namespace

TextPage::TextPage(AppModel& model, PageBar& bar, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The editor column on the text background, which the editor lets show through.
    auto* editing = new QWidget(this);
    // A plain child widget paints no background by default; this makes it fill itself with the
    // Base colour set next.
    editing->setAutoFillBackground(true);
    editing->setBackgroundRole(QPalette::Base);
    editing->setMinimumWidth(leastEditorWidth);
    auto* column = new QVBoxLayout(editing);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The margin is around the editor alone, so that the divider below it runs the full width of
    // the column.
    auto* around = new QVBoxLayout();
    around->setContentsMargins(8, 8, 8, 8);
    editor_ = new MarkdownEditor(model_, editing);
    around->addWidget(editor_);
    column->addLayout(around, 1);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, editing));

    auto* under = new QHBoxLayout();
    under->setContentsMargins(12, 8, 12, 8);
    under->setSpacing(12);
    hideChecked_ = new QCheckBox(QStringLiteral("Hide ticked items"), editing);
    hideChecked_->setToolTip(
        QStringLiteral("Leaves out - [x] items, so a shopping list prints only what's left to buy."));
    under->addWidget(hideChecked_, 0, Qt::AlignVCenter);
    under->addStretch(1);
    help_ = new MarkdownHelpButton(editing);
    help_->setIcon(Symbols::icon("questionmark.circle", palette().color(QPalette::WindowText)));
    under->addWidget(help_, 0, Qt::AlignVCenter);
    column->addLayout(under);
    // The editing side has the stretch, so it takes the extra width when the window grows.
    row->addWidget(editing, 1);

    row->addWidget(WindowStyle::divider(Qt::Vertical, this));
    // Both callbacks capture the model's address rather than the page. The span is a view of the
    // model's rows, not a copy.
    column_ = new PaperColumn(
        model_, [model = &model_] { return std::span<const Scanline>(model->textRows()); },
        [model = &model_] { return model->printText(); }, this);
    row->addWidget(column_);
    drops_ = new DropLoader(model_, *column_);

    // The bar: the page's title, and the size of body text in its middle.
    bar.setTitle(QStringLiteral("Text"));
    sizes_ = new Segments();
    sizes_->setAccessibleName(QStringLiteral("Size"));
    sizes_->setToolTip(QStringLiteral("The size of body text. Headings step up from it."));
    for (const TextSize size : allTextSizes) sizes_->add(textSizeTitle(size));
    bar.addPrincipal(sizes_);

    // clicked comes from the user and not from setChecked(), so the model's echo does not write
    // back to the model.
    connect(hideChecked_, &QCheckBox::clicked, this, [this](bool on) { model_.setHideChecked(on); });
    connect(sizes_, &Segments::chosen, this,
            [this](int index) { model_.setTextSize(allTextSizes[std::size_t(index)]); });
    connect(&model_, &AppModel::hideCheckedChanged, this, [this] { hideChecked_->setChecked(model_.hideChecked()); });
    // The segments live in the bar, which may outlast the page by an event-loop turn.
    connect(&model_, &AppModel::textSizeChanged, sizes_,
            [segments = sizes_, model = &model_] { segments->setChecked(sizeIndex(model->textSize())); });
    connect(&model_, &AppModel::textRowsChanged, column_, &PaperColumn::rowsChanged);
    // The signals tell of later changes, so the starting values are set by hand.
    hideChecked_->setChecked(model_.hideChecked());
    sizes_->setChecked(sizeIndex(model_.textSize()));
}

} // namespace quillop
