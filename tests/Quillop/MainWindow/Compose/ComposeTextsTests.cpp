// What the compose pages' controls say and allow, as tables over the values they show.
#include "Quillop/MainWindow/Compose/ComposeTexts.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quillop {
namespace {

TEST(ComposeTexts, AdjustmentsReadInPerCentWithASign) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {
             Case{0, "+0"},
             Case{-1, "-100"},
             Case{1, "+100"},
             // Just below 0 keeps its minus; just above reads as 0 with a plus.
             Case{-0.004, "-0"},
             Case{0.004, "+0"},
             Case{-0.006, "-1"},
             Case{0.5, "+50"},
             Case{-0.37, "-37"},
         }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(adjustmentText(c.value).toStdString(), c.text);
    }
}

TEST(ComposeTexts, LabelsOfTheChoices) {
    QStringList columns;
    for (const int choice : AsciiArt::columnChoices) columns << columnsTitle(choice);
    EXPECT_EQ(columns.join('|').toStdString(), "64 across|48 across|32 across|24 across");

    QStringList sizes;
    for (const TextSize size : allTextSizes) sizes << textSizeTitle(size);
    EXPECT_EQ(sizes.join('|').toStdString(), "Small|Medium|Large|XL");

    // The picture's own size in pixels, the numbers as they are, with the multiplication sign.
    EXPECT_EQ(pictureSizeText(4032, 3024).toStdString(), "4032 \u00d7 3024 pixels");
    EXPECT_EQ(pictureSizeText(1, 100000).toStdString(), "1 \u00d7 100000 pixels");

    QStringList turns;
    for (const TurnOption& option : turnOptions) turns << QString(option.title) + ":" + option.symbol;
    EXPECT_EQ(turns.join('|').toStdString(),
              "None:rectangle.portrait|Auto:rectangle.portrait.rotate|Right:rotate.right|Left:rotate.left");
}

TEST(ComposeTexts, WhatTheAsciiOptionsAllow) {
    struct Case {
        AsciiStyle style;
        std::optional<std::string> characters;
        bool styleEnabled;
        bool edges;
    };
    for (const Case& c : {
             Case{AsciiStyle::classic, std::nullopt, true, true},
             Case{AsciiStyle::blocks, std::nullopt, true, true},
             // Braille draws dots: no strokes along edges...
             Case{AsciiStyle::braille, std::nullopt, true, false},
             // ...unless the user's own characters take its place, which also set the style aside.
             Case{AsciiStyle::braille, " .#", false, true},
             Case{AsciiStyle::detailed, " ", false, true},
         }) {
        SCOPED_TRACE(std::string(rawValue(c.style)) + " " + c.characters.value_or("(none)"));
        AsciiArt art;
        art.style = c.style;
        art.characters = c.characters;
        EXPECT_EQ(styleChoosable(art), c.styleEnabled);
        EXPECT_EQ(edgesChoosable(art), c.edges);
    }
}

TEST(ComposeTexts, ResetIsForBrightnessAndContrastOnly) {
    EXPECT_FALSE(adjustmentsChanged(0, 0));
    EXPECT_FALSE(adjustmentsChanged(-0.0, 0));
    EXPECT_TRUE(adjustmentsChanged(0.001, 0));
    EXPECT_TRUE(adjustmentsChanged(0, -1));
}

} // namespace
} // namespace quillop
