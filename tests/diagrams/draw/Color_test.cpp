/*
 * Checks how colours are read from text, mixed and written back as hex. Three readers are held
 * apart by what they do with bad input: fromHex always yields some colour, while parseHex and
 * parseCss answer with nullopt, and parseCss also takes names and the rgb() forms. Expected values
 * are mostly built from bytes through one helper, so that they read like the hex text they stand
 * for.
 */
#include "diagrams/draw/Color.h"

#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dravix {
namespace {

// Channels are given as bytes, 0 to 255, but alpha as a fraction from 0 to 1.
Color rgb(int r, int g, int b, double a = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

TEST(Color, FromHexReadsStoredTextsLeniently) {
    const Color zinc = rgb(0x27, 0x27, 0x2A);
    for (const char* text : {"#27272A", "27272A", "##27272A", "  #27272A\n", "#27272a"}) {
        EXPECT_EQ(Color::fromHex(text), zinc) << text;
    }
    EXPECT_EQ(Color::fromHex("#27272A80"), rgb(0x27, 0x27, 0x2A, 0x80 / 255.0));
    // Three digits, or any other count, is opaque black; eight characters
    // that are no hex are fully transparent black.
    EXPECT_EQ(Color::fromHex("#fff"), Color::black());
    // Four characters, so opaque black here, whereas parseCss reads the same word as transparent.
    EXPECT_EQ(Color::fromHex("none"), Color::black());
    EXPECT_EQ(Color::fromHex("zzzzzzzz"), (Color{0, 0, 0, 0}));
    // The count is of the characters, not of the digits read.
    EXPECT_EQ(Color::fromHex("12zzzz"), rgb(0, 0, 0x12));
}

TEST(Color, ParseHexTakesWhatUsersWriteAndRefusesTheRest) {
    // Each short digit is doubled: f becomes ff, 9 becomes 99, and a fourth digit 8 gives the
    // alpha 0x88.
    EXPECT_EQ(Color::parseHex("#f9f"), rgb(0xff, 0x99, 0xff));
    EXPECT_EQ(Color::parseHex(" f9f8 "), rgb(0xff, 0x99, 0xff, 0x88 / 255.0));
    EXPECT_EQ(Color::parseHex("#27272A"), rgb(0x27, 0x27, 0x2A));
    EXPECT_EQ(Color::parseHex("#27272A80"), rgb(0x27, 0x27, 0x2A, 0x80 / 255.0));
    // Refused are wrong digit counts, a second "#", characters that are no hex digits, and spaces
    // inside the text.
    for (const char* text : {"", "#", "none", "red", "#12345", "#1234567", "##fff", "#ggg", "0x1234", "#12 34 56"}) {
        EXPECT_EQ(Color::parseHex(text), std::nullopt) << text;
    }
}

TEST(Color, ParseCssReadsWhatStylesWrite) {
    const struct {
        const char* text;
        std::optional<Color> colour;
    } cases[] = {
        {"#f9f", rgb(0xff, 0x99, 0xff)},
        {"red", rgb(255, 0, 0)},
        {" RebeccaPurple ", rgb(0x66, 0x33, 0x99)},
        {"aliceblue", rgb(0xf0, 0xf8, 0xff)},
        {"yellowgreen", rgb(0x9a, 0xcd, 0x32)},
        {"grey", rgb(0x80, 0x80, 0x80)},
        {"transparent", Color{0, 0, 0, 0}},
        {"none", Color{0, 0, 0, 0}},
        {"rgb(255, 0, 0)", rgb(255, 0, 0)},
        {"rgb(255 128 0)", rgb(255, 128, 0)},
        {"RGBA(0, 0, 255, 0.5)", rgb(0, 0, 255, 0.5)},
        {"rgb(0 0 255 / 50%)", rgb(0, 0, 255, 0.5)},
        {"rgb(100%, 0%, 50%)", Color{1, 0, 0.5, 1}},
        {"rgb(300, -5, 0)", rgb(255, 0, 0)},  // clamped, as CSS does
        {"f9f", rgb(0xff, 0x99, 0xff)},
        {"", std::nullopt},
        {"reddish", std::nullopt},
        {"rgb(1, 2)", std::nullopt},
        {"rgb(1, 2, 3, 4, 5)", std::nullopt},
        {"rgb(a, b, c)", std::nullopt},
        {"rgb(1, 2, 3", std::nullopt},
        {"hsl(0, 100%, 50%)", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Color::parseCss(c.text), c.colour) << c.text;
}

TEST(Color, MixClampsTheFraction) {
    const Color a{0.2, 0.4, 0.6, 1}, b{1, 0, 0.5, 0.5};
    EXPECT_EQ(a.mix(b, -0.5), a);
    EXPECT_EQ(a.mix(b, 2.0), b);
    // A NaN fraction counts as 0 and so leaves the colour as it was.
    EXPECT_EQ(a.mix(b, std::numeric_limits<double>::quiet_NaN()), a);
    const Color half = a.mix(b, 0.5);
    // Halfway from 0.2 to 1 is 0.6. Alpha is mixed like the other channels: (1 + 0.5) / 2 = 0.75.
    EXPECT_DOUBLE_EQ(half.red, 0.6);
    EXPECT_DOUBLE_EQ(half.alpha, 0.75);
    EXPECT_EQ(a.mixedWithWhite(1), Color::white());
    EXPECT_EQ(a.mixedWithBlack(1), Color::black());
}

TEST(Color, HexStringRoundsHalvesUpAndClamps) {
    // 0.5 x 255 = 127.5 rounds up to 128, which is 80 in hex; alpha is left out of the text.
    EXPECT_EQ(colorHexString({0.5, 0, 1, 0.3}), "#8000FF");
    EXPECT_EQ(colorHexString({1.2, -0.1, 0x2A / 255.0, 1}), "#FF002A");
    // A NaN channel has no byte to be clamped to, so there is no text at all.
    EXPECT_EQ(colorHexString({std::nan(""), 0, 0, 1}), std::nullopt);
}

}  // namespace
}  // namespace dravix
