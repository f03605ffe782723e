/*
 * Builds the controls that prepare a picture and ties them to the model in both directions. A
 * control's handler writes straight to the model and leaves the other controls alone; the values
 * come back through refresh(), which copies the composition into the widgets. The constructor
 * stacks the three sections from top to bottom, evens out the label columns of the last two and
 * ends with a first refresh(), which needs the controls to exist.
 */
#include "Quillop/MainWindow/Compose/ImageForm.h"

#include "Quillop/MainWindow/Compose/ComposeTexts.h"
#include "Quillop/MainWindow/Compose/PictureRow.h"
#include "Quillop/MainWindow/Compose/ToneControls.h"
#include "Quillop/MainWindow/Segments.h"
#include "Quillop/MainWindow/Settings/SettingsSection.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/Model/AppModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace quillop {

namespace {
// The fields of the sections start at one line down the form, however long each section's own labels are.
void alignFields(std::initializer_list<QFormLayout*> forms) {
    // Rows without a label widget, such as one whose single widget spans both columns, are passed
    // over. With labels 60 and 90 wide, both get a minimum of 90, so neither form's label column
    // ends up narrower than the other's.
    std::vector<QWidget*> labels;
    for (QFormLayout* form : forms)
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
                labels.push_back(item->widget());
    int widest = 0;
    for (QWidget* label : labels) widest = std::max(widest, label->sizeHint().width());
    for (QWidget* label : labels) label->setMinimumWidth(widest);
}
} // namespace

ImageForm::ImageForm(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setMinimumWidth(leastWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);

    auto* pictureSection = new SettingsSection(this);
    picture_ = new PictureRow(pictureSection);
    pictureSection->form().addRow(picture_);
    column->addWidget(pictureSection);
    // The page may discard this form in answer while the button's click is still being handled,
    // which is why ImagePage deletes it later and not at once.
    connect(&picture_->clear(), &QAbstractButton::clicked, this, [this] { model_.removePicture(); });

    auto* toneSection = new SettingsSection(this);
    toneSection->setHeader(QStringLiteral("Tone"));
    AppModel* m = &model_;
    // The functions capture the model's pointer and not the form, and each getter reads the
    // model's value at the time it is called.
    tone_ = new ToneControls({{[m] { return m->method(); }, [m](HalftoneMethod method) { m->setMethod(method); }},
                              {[m] { return m->ascii(); }, [m](AsciiArt art) { m->setAscii(std::move(art)); }},
                              {[m] { return m->brightness(); }, [m](double value) { m->setBrightness(value); }},
                              {[m] { return m->contrast(); }, [m](double value) { m->setContrast(value); }},
                              // The method and the ASCII options are no adjustments: only these two are put back.
                              [m] { return adjustmentsChanged(m->brightness(), m->contrast()); },
                              [m] { m->resetAdjustments(); }},
                             toneSection->form(), &toneSection->box());
    column->addWidget(toneSection);

    layout_ = new SettingsSection(this);
    layout_->setHeader(QStringLiteral("Layout"));
    layout_->setNote(QStringLiteral("Auto gives pictures wider than they are tall a quarter turn, so their long side "
                                    "runs along the paper and they print as large as they can. Only pictures "
                                    "narrower than the paper (384 dots) can move left or right."));
    const QColor ink = palette().color(QPalette::WindowText);
    turn_ = new QComboBox(&layout_->box());
    // Entries go in in the order of turnOptions, so a combo box index is also an index into that
    // table; the handler below and refresh() both count on it.
    for (const TurnOption& option : turnOptions)
        turn_->addItem(Symbols::icon(option.symbol, ink), QString::fromUtf8(option.title));
    layout_->form().addRow(QStringLiteral("Turn"), turn_);
    // This signal comes only from the user's choice, unlike currentIndexChanged, so refresh()
    // setting the index writes nothing back to the model.
    connect(turn_, &QComboBox::activated, this,
            [this](int index) { model_.setRotation(turnOptions[std::size_t(index)].rotation); });

    alignment_ = new Segments(&layout_->box());
    alignment_->setAccessibleName(QStringLiteral("Alignment"));
    for (const AlignmentOption& option : alignmentOptions) alignment_->add({}, Symbols::icon(option.symbol, ink));
    layout_->form().addRow(QStringLiteral("Alignment"), alignment_);
    connect(alignment_, &Segments::chosen, this,
            [this](int index) { model_.setAlignment(alignmentOptions[std::size_t(index)].alignment); });
    column->addWidget(layout_);
    // Takes the spare height, so the sections stay together at the top.
    column->addStretch(1);
    // Has to come after the last row is in: a label added later would be neither measured nor
    // widened.
    alignFields({&toneSection->form(), &layout_->form()});

    refresh();
}

void ImageForm::refresh() {
    const ImageComposition& composition = model_.imageComposition();
    if (composition.picture()) picture_->showPicture(*composition.picture());
    tone_->refresh();
    {
        const QSignalBlocker quiet(turn_);
        const auto turn = std::find_if(turnOptions.begin(), turnOptions.end(),
                                       [&](const TurnOption& o) { return o.rotation == composition.rotation(); });
        // The distance from the start is the index: a match on the third option gives 2.
        turn_->setCurrentIndex(int(turn - turnOptions.begin()));
    }
    const auto aligned = std::find_if(alignmentOptions.begin(), alignmentOptions.end(),
                                      [&](const AlignmentOption& o) { return o.alignment == composition.alignment(); });
    alignment_->setChecked(int(aligned - alignmentOptions.begin()));
}

} // namespace quillop
