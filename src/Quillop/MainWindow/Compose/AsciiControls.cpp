/*
 * Builds four form rows over one bound AsciiArt value and keeps them in step with it. A user's
 * change passes through edit, which reads the current value, alters one field, writes the whole
 * back and then redraws by way of refresh. The handlers listen to signals that Qt emits for user
 * actions only, so redrawing does not start another edit. The form is held by reference and has to
 * outlive this object.
 */
#include "Quillop/MainWindow/Compose/AsciiControls.h"

#include "Quillop/MainWindow/Compose/ComposeTexts.h"
#include "Quillop/MainWindow/Compose/Monospaced.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace quillop {

namespace {

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

AsciiControls::AsciiControls(Binding<AsciiArt> art, QFormLayout& form, int at, QWidget* owner)
    : QObject(owner), art_(std::move(art)), form_(form) {
    style_ = new QComboBox(owner);
    // Items go in in the order of allAsciiStyles, because both the handler below and refresh treat
    // the picker's index as a position in that array.
    for (const AsciiStyle style : allAsciiStyles) style_->addItem(fromView(title(style)));
    form_.insertRow(at, QStringLiteral("Characters"), style_);
    connect(style_, &QComboBox::activated, this,
            [this](int index) { edit([&](AsciiArt& art) { art.style = allAsciiStyles[std::size_t(index)]; }); });

    characters_ = new QLineEdit(owner);
    characters_->setAccessibleName(QStringLiteral("Your own"));
    characters_->setPlaceholderText(QStringLiteral("Any, in any order"));
    // Monospaced, a size below the text around it: characters to compare one by one.
    characters_->setFont(monospaced(12, owner->font()));
    characters_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString tip =
        QStringLiteral("Each character is placed by how much ink it has. Include a space to keep white areas blank.");
    characters_->setToolTip(tip);
    form_.insertRow(at + 1, QStringLiteral("Your own"), characters_);
    // The form made this label from the row's title, so it has to be fetched back to carry the
    // same tip as the field.
    if (QWidget* label = form_.labelForField(characters_)) label->setToolTip(tip);
    // Kept exactly as typed, blanks and repeats included; an empty field means none of the user's own.
    connect(characters_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Clearing the field stores no value rather than an empty string: styleChoosable tests for
        // presence, so this is what enables the style picker again.
        edit([&](AsciiArt& art) {
            art.characters = text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
        });
    });

    columns_ = new QComboBox(owner);
    for (const int columns : AsciiArt::columnChoices) columns_->addItem(columnsTitle(columns), columns);
    form_.insertRow(at + 2, QStringLiteral("Columns"), columns_);
    connect(columns_, &QComboBox::activated, this, [this](int index) {
        edit([&](AsciiArt& art) { art.columns = AsciiArt::columnChoices[std::size_t(index)]; });
    });

    edges_ = new QCheckBox(owner);
    edges_->setAccessibleName(QStringLiteral("Edges"));
    const QString edgesTip = QStringLiteral("Draws | - / \\ along strong edges, following their direction.");
    edges_->setToolTip(edgesTip);
    form_.insertRow(at + 3, QStringLiteral("Edges"), edges_);
    if (QWidget* label = form_.labelForField(edges_)) label->setToolTip(edgesTip);
    connect(edges_, &QCheckBox::clicked, this, [this](bool on) { edit([&](AsciiArt& art) { art.edges = on; }); });

    // Comes last because it touches all four controls, which must exist by then.
    refresh();
}

std::array<QWidget*, 4> AsciiControls::fields() const {
    return {style_, characters_, columns_, edges_};
}

// Starts from the value as it is now, not as last drawn, so a change made elsewhere to another
// field is kept. The closing refresh also updates what depends on the edit: the first character
// typed into the empty field disables the style picker.
void AsciiControls::edit(const std::function<void(AsciiArt&)>& change) {
    AsciiArt art = art_();
    change(art);
    art_(std::move(art));
    refresh();
}

void AsciiControls::setShown(bool shown) {
    for (QWidget* field : fields()) form_.setRowVisible(field, shown);
}

bool AsciiControls::isShown() const {
    // One row can answer for all four, since setShown switches them together.
    return form_.isRowVisible(style_);
}

void AsciiControls::refresh() {
    const AsciiArt art = art_();
    {
        const QSignalBlocker quiet(style_);
        style_->setCurrentIndex(
            int(std::find(allAsciiStyles.begin(), allAsciiStyles.end(), art.style) - allAsciiStyles.begin()));
    }
    style_->setEnabled(styleChoosable(art));
    // The echo of the user's own typing: writing it back would move the cursor and end an edit in progress.
    const QString characters = art.characters ? QString::fromStdString(*art.characters) : QString();
    // Comparing first leaves the cursor alone while typing, yet a value changed elsewhere still
    // reaches the field.
    if (characters_->text() != characters) characters_->setText(characters);
    {
        const QSignalBlocker quiet(columns_);
        // A number that is not among the choices (from a stored tone) leaves the picker blank.
        columns_->setCurrentIndex(columns_->findData(art.columns));
    }
    edges_->setChecked(art.edges);
    edges_->setEnabled(edgesChoosable(art));
}

} // namespace quillop
