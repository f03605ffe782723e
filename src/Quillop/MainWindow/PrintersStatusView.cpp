/*
 * Draws the printers' status and the count of waiting hub prints as columns of symbols and wrapped
 * texts. Both live views follow the same path: a model signal calls refresh, which works out the
 * content, clears the layout, builds new child widgets and hides the view when there is nothing to
 * show. The child widgets are not updated in place, so they can take colours and fonts once, when
 * built.
 */
#include "Quillop/MainWindow/PrintersStatusView.h"

#include "Quillop/MainWindow/LinkButton.h"
#include "Quillop/MainWindow/StatusLayout.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/MainWindow/WrappedText.h"
#include "Quillop/Model/AppModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillop {

namespace {

using WindowStyle::Text;

QWidget* simulationNote(QWidget* parent) {
    auto* note = new QWidget(parent);
    auto* row = new QHBoxLayout(note);
    // Set in to where the texts of the printer lines start.
    row->setContentsMargins(StatusLayout::symbolColumn + StatusLayout::spacing, 0, 0, 0);
    row->setSpacing(4);
    const QFont font = WindowStyle::semibold(Text::caption, parent->font());
    const QColor orange = WindowStyle::orange(parent->palette());
    // The symbol is a square as high as the caption font, so it matches the first line of the text
    // beside it.
    auto* symbol = new SymbolView("eye", QFontMetrics(font).height(), QFontMetrics(font).height(), note);
    symbol->setColor(orange);
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* text = new WrappedText(2, note);
    text->setFont(font);
    text->setColor(orange);
    text->setText(simulatingNote);
    row->addWidget(text, 1);
    return note;
}

} // namespace

PrinterLineView::PrinterLineView(const PrinterLine& line, QWidget* parent) : QWidget(parent), line_(line) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(StatusLayout::spacing);
    auto* symbol = new SymbolView(line.systemImage, StatusLayout::symbolColumn, StatusLayout::symbolSize(font()), this);
    // The two flags colour different parts: isReady the symbol, isProblem the details further
    // down. A line may have either, both or neither.
    symbol->setColor(line.isReady ? WindowStyle::accent(palette()) : WindowStyle::secondary(palette()));
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* summary = new WrappedText(2, this);
    summary->setFont(WindowStyle::semibold(Text::callout, font()));
    summary->setText(QString::fromStdString(line.summary));
    texts->addWidget(summary);
    // Without details no second label is made, so the summary stands alone with no gap under it.
    if (line.details) {
        auto* details = new WrappedText(2, this);
        details->setFont(WindowStyle::font(Text::caption, font()));
        details->setColor(line.isProblem ? WindowStyle::red(palette()) : WindowStyle::secondary(palette()));
        details->setText(QString::fromStdString(*line.details));
        texts->addWidget(details);
    }
    row->addLayout(texts, 1);
}

PrintersStatusView::PrintersStatusView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    connect(&model_, &AppModel::printersChanged, this, &PrintersStatusView::refresh);
    connect(&model_, &AppModel::simulateChanged, this, &PrintersStatusView::refresh);
    // Must come after the column is made, because refresh reaches it through layout().
    refresh();
}

void PrintersStatusView::refresh() {
    ++refreshes_;
    // Stored before the rows are built, since the loop below runs over shown_ and shown() should
    // match what is on screen.
    shown_ = printersStatus(model_);
    // The old rows have to go first, or each refresh would add another set below them.
    WindowStyle::clearLayout(*layout());
    for (const PrinterLine& line : shown_.lines) layout()->addWidget(new PrinterLineView(line, this));
    if (shown_.simulating) layout()->addWidget(simulationNote(this));
    // A hidden widget gives up its place in the parent's layout, so an empty status leaves no gap.
    setVisible(!shown_.isEmpty());
}

HubWaitingView::HubWaitingView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(StatusLayout::spacing);
    connect(&model_, &AppModel::hubWaitingChanged, this, &HubWaitingView::refresh);
    refresh();
}

void HubWaitingView::refresh() {
    // The text alone decides whether the view shows: a count of 0 gives an empty string, 1 gives
    // "1 print waits for you".
    const std::string text = hubWaitingText(model_.hubWaiting().size());
    // Cleared before the early return, so that going from one waiting print to none does not leave
    // the old row in a hidden view.
    WindowStyle::clearLayout(*layout());
    setVisible(!text.empty());
    if (text.empty()) return;

    // The cast holds because the constructor installs a QHBoxLayout; another kind of layout there
    // would break it.
    auto* row = static_cast<QHBoxLayout*>(layout());
    auto* symbol = new SymbolView("tray.full", StatusLayout::symbolColumn, StatusLayout::symbolSize(font()), this);
    symbol->setColor(WindowStyle::orange(palette()));
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* count = new WrappedText(2, this);
    count->setFont(WindowStyle::semibold(Text::callout, font()));
    count->setText(QString::fromStdString(text));
    texts->addWidget(count);
    auto* inbox = new LinkButton("Open Inbox", this);
    inbox->setFont(WindowStyle::font(Text::caption, font()));
    // The button is new at each refresh, and Qt drops this connection when the button is
    // destroyed, so connections don't pile up on the model.
    connect(inbox, &QAbstractButton::clicked, &model_, &AppModel::openHubInbox);
    texts->addWidget(inbox, 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
}

} // namespace quillop
