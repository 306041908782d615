// Command-line keywords and the names' full-width forms.
#include <gtest/gtest.h>

#include <cstring>

#include "app/command_line.h"
#include "app/settings.h"
#include "platform/encoding.h"
#include "platform/system.h"

namespace {
// Resets the global settings before parsing, so options never carry over between calls. The
// reference it returns is that same global object, so a later parse overwrites what an earlier
// reference shows.
const Settings& parse(const std::string& line) {
    resetSettings();
    parseCommandLine(line.c_str());
    return mutableSettings();
}
// Names are stored as CP932, so they are converted to UTF-8 before being compared with the
// literals here.
std::string utf8(const char* cp932) { return cp932ToUtf8(cp932); }
}  // namespace

// The defaults are 800x600 full screen, music 90, voice and effects 95. A resolution keyword also
// makes the window mode windowed. Volumes are clamped to 0..100, and a bare -bgm means 0. Tokens
// split only at spaces.
TEST(CommandLine, KeywordTable) {
    const DisplayMode desktop = desktopMode();
    struct Case {
        const char* line;
        int width, height;
        bool windowed;
        int music, voice, effects;
        bool noSound, given;
    } cases[] = {
        {"", 800, 600, false, 90, 95, 95, false, false},
        {"-unknown foo", 800, 600, false, 90, 95, 95, false, false},
        {"-1024x768", 1024, 768, true, 90, 95, 95, false, true},
        {"-100x100", 320, 240, true, 90, 95, 95, false, true},
        {"-se150", 800, 600, false, 90, 95, 100, false, true},
        {"-vo-5", 800, 600, false, 90, 0, 95, false, true},
        {"-bgm", 800, 600, false, 0, 95, 95, false, true},
        {"-bgm42 -nosound", 800, 600, false, 42, 95, 95, true, true},
        {"-fullscreen -window", 800, 600, true, 90, 95, 95, false, true},
        {"-window -fullscreen", 800, 600, false, 90, 95, 95, false, true},
        {"-window-nosound", 800, 600, false, 90, 95, 95, false, false},  // one token, no keyword
        {"--window", 800, 600, false, 90, 95, 95, false, false},        // token "-window" is unknown
    };
    for (const Case& c : cases) {
        const Settings& s = parse(c.line);
        int w = c.width, h = c.height;
        // The expected size is lowered to the desktop's size when a desktop is known. For example,
        // -1024x768 on an 800x600 desktop expects 800x600.
        if (desktop.width > 0) w = std::min(w, desktop.width), h = std::min(h, desktop.height);
        EXPECT_EQ(s.screenWidth, w) << c.line;
        EXPECT_EQ(s.screenHeight, h) << c.line;
        EXPECT_EQ(s.windowed, c.windowed) << c.line;
        EXPECT_EQ(s.musicVolume, c.music) << c.line;
        EXPECT_EQ(s.voiceVolume, c.voice) << c.line;
        EXPECT_EQ(s.effectsVolume, c.effects) << c.line;
        EXPECT_EQ(s.noSound, c.noSound) << c.line;
        EXPECT_EQ(s.optionsGiven, c.given) << c.line;
    }
}

// -stretch turns keepShape off. A -aa count is lowered to the nearest of 0, 2, 4 or 8, so 3 gives
// 2 and 16 gives 8. A bare -aa still counts as a given option.
TEST(CommandLine, ShapeAndAntiAliasing) {
    struct Case {
        const char* line;
        bool keepShape;
        int antiAliasing;
        bool given;
    } cases[] = {
        {"", true, 0, false},
        {"-stretch", false, 0, true},
        {"-stretchy", true, 0, false},  // whole token only
        {"-aa2", true, 2, true},
        {"-aa4 -stretch", false, 4, true},
        {"-aa8", true, 8, true},
        {"-aa3", true, 2, true},  // the nearest lower count
        {"-aa16", true, 8, true},
        {"-aa1", true, 0, true},
        {"-aa", true, 0, true},
        {"-aa4 -aa0", true, 0, true},  // the last one wins
    };
    for (const Case& c : cases) {
        const Settings& s = parse(c.line);
        EXPECT_EQ(s.keepShape, c.keepShape) << c.line;
        EXPECT_EQ(s.antiAliasing, c.antiAliasing) << c.line;
        EXPECT_EQ(s.optionsGiven, c.given) << c.line;
    }
}

TEST(CommandLine, ResolutionIsLoweredToTheDesktop) {
    const DisplayMode desktop = desktopMode();
    // Needs a real desktop, since the clamped size is compared with its size.
    ASSERT_GT(desktop.width, 0);
    // Both numbers are far above any desktop, so each becomes the desktop's own size.
    const Settings& s = parse("-100000x100000");
    EXPECT_EQ(s.screenWidth, desktop.width);
    EXPECT_EQ(s.screenHeight, desktop.height);
    // Any character may stand between the numbers.
    const Settings& t = parse("-640y480x");
    EXPECT_EQ(t.screenWidth, std::min(640, desktop.width));
    EXPECT_EQ(t.screenHeight, std::min(480, desktop.height));
}

TEST(CommandLine, NamesBecomeFullWidth) {
    // ASCII letters become their full-width forms, while double-byte characters pass through as
    // they are.
    const Settings& s = parse("-aniTaro -imo" + utf8ToCp932("花子"));
    EXPECT_EQ(utf8(s.playerName), "Ｔａｒｏ");
    EXPECT_EQ(utf8(s.heroineName), "花子");
    // A name with an x is read as a resolution.
    const Settings& t = parse("-aniMax");
    EXPECT_EQ(utf8(t.playerName), "おにいちゃん");
    EXPECT_TRUE(t.windowed);
}

TEST(CommandLine, LongNamesAreCutAtAWholeCharacter) {
    // 17 letters become 34 bytes: only 16 full-width letters fit.
    const Settings& s = parse("-aniABCDEFGHIJKLMNOPQ");
    // Each full-width letter is 2 bytes, so 16 of the 17 letters make the 32 bytes kept.
    EXPECT_EQ(std::strlen(s.playerName), 32u);
    EXPECT_EQ(utf8(s.playerName), "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ");
    // 20 double-byte characters: the first 32 bytes are kept before conversion.
    const Settings& t = parse("-imo" + utf8ToCp932("あいうえおかきくけこさしすせそたちつてと"));
    EXPECT_EQ(utf8(t.heroineName), "あいうえおかきくけこさしすせそた");
    // A cut inside a double-byte character drops the whole character.
    const Settings& u = parse("-imoA" + utf8ToCp932("あいうえおかきくけこさしすせそた"));
    EXPECT_EQ(utf8(u.heroineName), "Ａあいうえおかきくけこさしすせそ");
}

TEST(CommandLine, EmptyNamesGetTheDefaults) {
    Settings& s = mutableSettings();
    resetSettings();
    // Emptying both names directly checks that fillDefaultNames refills them, with no command line
    // involved.
    s.playerName[0] = 0;
    s.heroineName[0] = 0;
    fillDefaultNames();
    EXPECT_EQ(utf8(playerName()), "おにいちゃん");
    EXPECT_EQ(utf8(heroineName()), "若葉");
}

TEST(CommandLine, ArgumentsArriveAsUtf8) {
    // The program name is dropped and the remaining arguments are joined with one space. The UTF-8
    // text "花子" comes back as CP932.
    char program[] = "tr2", a[] = "-1024x768", b[] = "-imo花子";
    char* argv[] = {program, a, b};
    EXPECT_EQ(commandLineText(3, argv), "-1024x768 -imo" + utf8ToCp932("花子"));
}
