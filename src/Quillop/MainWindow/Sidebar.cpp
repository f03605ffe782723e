/*
 * Shows the window's pages as a list, with a status area under it that is there only while one of
 * its two views has something to show. The model holds the current tab: a pick in the list goes
 * through picked() to the model, and selectTab() brings the model's tab back into the list, at the
 * start and after each change. RowDelegate paints the rows from the tab and symbol stored in each
 * item.
 */
#include "Quillop/MainWindow/Sidebar.h"

#include "Quillop/MainWindow/PrintersStatusView.h"
#include "Quillop/MainWindow/SidebarItems.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace quillop {

namespace {

// A row is a page only if it holds data under this role. Gap rows hold none, and the delegate,
// selectTab() and picked() all tell them apart by that.
constexpr int tabRole = Qt::UserRole;
constexpr int symbolRole = Qt::UserRole + 1;
constexpr int rowHeight = 32;
constexpr int sectionGap = 14;

// A row as a rounded highlight inset from the sidebar's edges, the symbol in the accent colour beside its label.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return QSize(0, index.data(tabRole).isValid() ? rowHeight : sectionGap);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!index.data(tabRole).isValid()) return;
        // The painter is shared with the other rows, so its pen, font and render hints are put
        // back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette& colors = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool active = option.state & QStyle::State_Active;
        // The highlight is 30 high in a row of 32, which leaves 2 pixels between neighbouring
        // highlights.
        const QRectF row = QRectF(option.rect).adjusted(8, 1, -8, -1);
        QColor text = colors.color(QPalette::WindowText);
        QColor symbol = WindowStyle::accent(colors);
        if (selected) {
            QPainterPath shape;
            shape.addRoundedRect(row, 6, 6);
            // In the active window the selected row is filled with the accent colour, so its text
            // and symbol switch to the colour meant for highlights. In an inactive window it gets
            // the quieter divider colour and both keep their ordinary colours.
            if (active) {
                painter->fillPath(shape, WindowStyle::accent(colors));
                text = symbol = colors.color(QPalette::HighlightedText);
            } else {
                painter->fillPath(shape, WindowStyle::divider(colors));
            }
        } else if (option.state & QStyle::State_MouseOver) {
            QPainterPath shape;
            shape.addRoundedRect(row, 6, 6);
            QColor hover = WindowStyle::divider(colors);
            // Half as strong as the selection in an inactive window, so the two can be told apart.
            hover.setAlphaF(0.5f);
            painter->fillPath(shape, hover);
        }
        const int symbolSize = 18;
        const QPointF symbolAt(row.left() + 8, row.center().y() - symbolSize / 2.0);
        painter->drawPixmap(symbolAt, Symbols::pixmap(index.data(symbolRole).toString().toStdString(), symbolSize,
                                                      painter->device()->devicePixelRatioF(), symbol));
        painter->setPen(text);
        painter->setFont(option.font);
        // The label starts 34 pixels into the highlight: 8 of margin, 18 of symbol and 8 between
        // them. It also stops 8 short of the right edge.
        painter->drawText(row.adjusted(8 + symbolSize + 8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

Sidebar::Sidebar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setMinimumWidth(leastWidth);
    setMaximumWidth(mostWidth);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, WindowStyle::underPage(palette()));
    setPalette(colors);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setItemDelegate(new RowDelegate(list_));
    list_->setMouseTracking(true);
    // Neither the list nor its viewport fills its background, so the sidebar's own colour set
    // above shows through.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setFocusPolicy(Qt::StrongFocus);
    int section = 0;
    for (const SidebarItem& page : sidebarItems()) {
        // A gap is added whenever the section number changes from the row before: sections 0, 0, 1
        // give one gap, above the third page. Pages of one section have to stand together in
        // sidebarItems(), or the section would be split by gaps.
        if (page.section != section) {
            // The sections have no headers: only space between them, which can't be picked.
            auto* gap = new QListWidgetItem(list_);
            gap->setFlags(Qt::NoItemFlags);
            section = page.section;
        }
        auto* item = new QListWidgetItem(page.label, list_);
        item->setData(tabRole, int(page.tab));
        item->setData(symbolRole, QString(page.symbol));
    }
    column->addSpacing(8);
    column->addWidget(list_, 1);

    status_ = new QWidget(this);
    auto* status = new QVBoxLayout(status_);
    status->setContentsMargins(12, 12, 12, 12);
    status->setSpacing(10);
    hub_ = new HubWaitingView(model_, status_);
    printers_ = new PrintersStatusView(model_, status_);
    status->addWidget(hub_);
    status->addWidget(printers_);
    column->addWidget(status_);
    // The views hide themselves when they have nothing to say; the area around them goes with them.
    const auto fitStatus = [this] { status_->setVisible(!hub_->isHidden() || !printers_->isHidden()); };
    // Slots run in the order they were connected. The views are made before these connections, so
    // whatever they connected to the same signals in their constructors has run before fitStatus
    // looks at them.
    connect(&model_, &AppModel::printersChanged, this, fitStatus);
    connect(&model_, &AppModel::simulateChanged, this, fitStatus);
    connect(&model_, &AppModel::hubWaitingChanged, this, fitStatus);
    fitStatus();

    connect(list_, &QListWidget::itemSelectionChanged, this, &Sidebar::picked);
    connect(&model_, &AppModel::tabChanged, this, &Sidebar::selectTab);
    selectTab();
}

void Sidebar::selectTab() {
    // Without the blocker, changing the selection here would call picked(), which calls this
    // method again.
    const QSignalBlocker quiet(list_);
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        // If no row has the model's tab, the loop ends without touching the selection.
        if (item->data(tabRole).isValid() && AppModel::Tab(item->data(tabRole).toInt()) == model_.tab()) {
            list_->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
            break;
        }
    }
    list_->viewport()->update();
}

// The list is set from the model again after every pick, so it ends on the tab the model holds,
// even when the pick led to no change there.
void Sidebar::picked() {
    const auto selected = list_->selectedItems();
    if (selected.size() == 1 && selected.front()->data(tabRole).isValid())
        model_.setTab(AppModel::Tab(selected.front()->data(tabRole).toInt()));
    // A click on empty space or between the sections picks nothing: the page shown stays selected.
    selectTab();
}

} // namespace quillop
