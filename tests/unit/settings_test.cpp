#include "state/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "state/flags.h"
#include "state/program_files.h"
#include "test_temp_folder.h"

namespace {

struct Outcome {
    int width, height, colorBits;
    bool fullscreen;
    int useEnglish;
    bool ask;
};

void resetSettings() {
    Settings = StartupSettings();
    fullscreen = true;
    useEnglish = 1;
}

// Runs readSettings in a fresh folder; no file at all when content is empty-optional.
Outcome readFrom(const std::optional<std::string>& content) {
    TempFolder folder;
    if (content) folder.write("data/init.txt", *content);
    resetSettings();
    bool ask = readSettings();
    Outcome outcome = {Settings.width, Settings.height, Settings.colorBits, fullscreen, useEnglish, ask};
    resetSettings();
    return outcome;
}

struct Case {
    const char* name;
    std::optional<std::string> content;
    Outcome expected;
};

class SettingsFile : public testing::TestWithParam<Case> {};

TEST_P(SettingsFile, ReadsAsDescribed) {
    const Case& c = GetParam();
    Outcome got = readFrom(c.content);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(got.colorBits, c.expected.colorBits);
    EXPECT_EQ(got.fullscreen, c.expected.fullscreen);
    EXPECT_EQ(got.useEnglish, c.expected.useEnglish);
    EXPECT_EQ(got.ask, c.expected.ask);
}

// 150 characters: "width=640" padded to 99, then "height=480" padded to 51 with the line feed.
const std::string line150 = "width=640" + std::string(90, ' ') + "height=480" + std::string(40, ' ') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFile,
    testing::Values(
        Case{"NoFileAsks", std::nullopt, {800, 600, 16, true, 1, true}},
        Case{"EmptyFileDoesNotAsk", "", {800, 600, 16, true, 1, false}},
        Case{"AllFive", "width=1024\nheight=768\ncolorbit=32\nfullscreen=no\nlanguage=1\n",
             {1024, 768, 32, false, 0, false}},
        Case{"CapitalsBlanksInsideNumber", "WIDTH = 1 024\n", {1024, 600, 16, true, 1, false}},
        Case{"TabsAnywhere", "\tHei\tght\t=\t7\t00\n", {800, 700, 16, true, 1, false}},
        Case{"SlashEndsTheLine", "width=1024/768\n/height=480\n", {1024, 600, 16, true, 1, false}},
        Case{"ZeroAndLettersGiveDefaults", "width=0\nheight=abc\ncolorbit=0\n", {800, 600, 16, true, 1, false}},
        Case{"NegativeStays", "width=-5\n", {-5, 600, 16, true, 1, false}},
        Case{"CarriageReturnIsHarmless", "width=640\r\nheight=480\r\nfullscreen=n\r\n",
             {640, 480, 16, false, 1, false}},
        Case{"LastLineWithoutLineFeed", "height=480", {800, 480, 16, true, 1, false}},
        Case{"LastOneWins", "width=640\nwidth=1280\n", {1280, 600, 16, true, 1, false}},
        Case{"EqualsSignsDropped", "width==1=2\n", {12, 600, 16, true, 1, false}},
        Case{"UnknownNamesIgnored", "depth=8\nwidths=5\n=5\n", {800, 600, 16, true, 1, false}},
        Case{"HugeNumberSaturates", "width=99999999999999999999\nheight=-99999999999999999999\n",
             {2147483647, -2147483647 - 1, 16, true, 1, false}},
        Case{"FullscreenYes", "fullscreen=yes\n", {800, 600, 16, true, 1, false}},
        Case{"FullscreenAno", "fullscreen=no\nfullscreen=Ano\n", {800, 600, 16, true, 1, false}},
        Case{"FullscreenY", "fullscreen=n\nfullscreen=Y\n", {800, 600, 16, true, 1, false}},
        Case{"FullscreenTrueIgnored", "fullscreen=n\nfullscreen=true\n", {800, 600, 16, false, 1, false}},
        Case{"FullscreenEmptyIgnored", "fullscreen=n\nfullscreen=\n", {800, 600, 16, false, 1, false}},
        Case{"FullscreenMaybeAsks", "fullscreen=maybe\n", {800, 600, 16, true, 1, true}},
        Case{"AskNeverWithdrawn", "fullscreen=M\nfullscreen=N\n", {800, 600, 16, false, 1, true}},
        Case{"LanguageSlovak", "language=1\n", {800, 600, 16, true, 0, false}},
        Case{"LanguageBackToEnglish", "language=1\nlanguage=0\n", {800, 600, 16, true, 1, false}},
        Case{"LanguageWordIsEnglish", "language=1\nlanguage=sk\n", {800, 600, 16, true, 1, false}},
        Case{"LanguageTwoLeavesIt", "language=1\nlanguage=2\n", {800, 600, 16, true, 0, false}},
        Case{"LongLineIsTwoLines", line150, {640, 480, 16, true, 1, false}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A model the user named: no question unless the file asks, and without a file a window.
struct OpenedCase {
    const char* name;
    std::optional<std::string> content;
    bool fullscreen;
    bool ask;
};

class OpenedModelSettings : public testing::TestWithParam<OpenedCase> {};

TEST_P(OpenedModelSettings, AskOnlyWhenTheFileSaysSo) {
    const OpenedCase& c = GetParam();
    Files.openedModel = "house.dxf";
    Outcome got = readFrom(c.content);
    Files = ProgramFiles();
    EXPECT_EQ(got.fullscreen, c.fullscreen);
    EXPECT_EQ(got.ask, c.ask);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenedModelSettings,
    testing::Values(OpenedCase{"NoFileIsAWindowUnasked", std::nullopt, false, false},
                    OpenedCase{"AskedWhenTheFileSaysM", "fullscreen=m\n", true, true},
                    OpenedCase{"WindowAsTheFileSays", "fullscreen=n\n", false, false},
                    OpenedCase{"NoFullscreenLineIsFullScreenAsForTheScene", "width=640\n", true, false}),
    [](const testing::TestParamInfo<OpenedCase>& info) { return std::string(info.param.name); });

// The first 99 characters, then the remaining 51, as lines of their own.
TEST(SplitSettingsLine, CutsAfterNinetyNineCharacters) {
    TempFolder folder;
    folder.write("data/init.txt", std::string(150, 'k'));
    FILE* file = std::fopen("data/init.txt", "rb");
    ASSERT_TRUE(file);
    char line[100], key[100], value[100];
    ASSERT_TRUE(splitSettingsLine(line, file, key, value, 100));
    EXPECT_EQ(std::string(key), std::string(99, 'k'));
    ASSERT_TRUE(splitSettingsLine(line, file, key, value, 100));
    EXPECT_EQ(std::string(key), std::string(51, 'k'));
    std::strcpy(key, "kept");
    std::strcpy(value, "kept");
    EXPECT_FALSE(splitSettingsLine(line, file, key, value, 100));
    EXPECT_EQ(line[0], '\0');
    EXPECT_STREQ(key, "kept");
    EXPECT_STREQ(value, "kept");
    std::fclose(file);
}

TEST(SplitSettingsLine, KeyBeforeFirstEqualsValueAfter) {
    struct Split {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {"x=y=z\n", "x", "yz"},
        {" a b = c d / e=f\n", "ab", "cd"},
        {"=only\n", "", "only"},
        {"novalue\r\n", "novalue\r", ""},
        {"w=800\r\n", "w", "800\r"},
    };
    for (const Split& c : cases) {
        TempFolder folder;
        folder.write("data/init.txt", c.text);
        FILE* file = std::fopen("data/init.txt", "rb");
        ASSERT_TRUE(file);
        char line[100], key[100], value[100];
        ASSERT_TRUE(splitSettingsLine(line, file, key, value, 100)) << c.text;
        EXPECT_STREQ(key, c.key) << c.text;
        EXPECT_STREQ(value, c.value) << c.text;
        std::fclose(file);
    }
}

}  // namespace
