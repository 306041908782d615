// tr2tool script-run: plays a scenario without graphics and lists its pages, choices and requests.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame_timer.h"
#include "app/settings.h"
#include "archive/catalogue.h"
#include "game/game.h"
#include "gfx/graphics_device.h"
#include "platform/encoding.h"
#include "platform/message_box.h"
#include "platform/null_render_device.h"
#include "tools/tr2tool/command.h"
#include "tools/tr2tool/helper_commands.h"
#include "tools/tr2tool/script_lint.h"

namespace {
constexpr float kFrameStep = 0.016f;  // seconds: the game's step when it has no timer
// Frame cap for the loop in runScriptRunCommand; a scenario still running after this many frames
// ends with STOPPED and a failure code.
constexpr int kFrameLimit = 100000;

// Message text as one UTF-8 line: line feeds and colour controls written out.
std::string printable(const char* cp932) {
    std::string escaped;
    const auto* p = reinterpret_cast<const unsigned char*>(cp932);
    while (*p) {
        // A lead byte with a byte after it is copied as a pair untouched, so the second byte is
        // never taken for a control; a lead byte at the very end of the text falls through and is
        // handled alone.
        if (isCp932LeadByte(*p) && p[1]) {
            escaped += static_cast<char>(p[0]);
            escaped += static_cast<char>(p[1]);
            p += 2;
            continue;
        }
        const unsigned char c = *p++;
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c < 0x20) {
            // Any other control byte becomes a four-character escape, e.g. 0x1B gives \x1B;
            // escaping works on the CP932 bytes, before the conversion to UTF-8 on the last line.
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            escaped += code;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return cp932ToUtf8(escaped);
}

// Flushing after every line keeps each event out before a later stderr message or an early return.
void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Sound requests as lines; while a game command runs they wait, so that they follow the
// command's own line.
struct PrintedSound : SoundRequests {
    // Static, so the flag and the held lines are shared by every PrintedSound;
    // DryRunGame::executeCommand switches it without needing the instance.
    static inline bool holding = false;
    static inline std::vector<std::string> held;

    // Prints the held lines in the order they were requested and clears them; holding goes off
    // first, so requests made after this print at once.
    static void release() {
        holding = false;
        for (const std::string& line : held) printLine(line);
        held.clear();
    }

    void playMusic(const char* name) override { print("playMusic", name); }
    void playLoopEffect(const char* name) override { print("playLoopEffect", name); }
    void playVoice(const char* name) override { print("playVoice", name); }
    void playEffect(const char* name) override { print("playEffect", name); }
    void playSystemEffect(const char* name) override { print("playSystemEffect", name); }
    void scheduleVoices(int channel, int first, int last, float shortest, float longest) override {
        char args[128];
        // %g keeps the floats short: 0.5 prints as 0.5, not 0.500000.
        std::snprintf(args, sizeof args, "%d,%d,%d,%g,%g", channel, first, last, shortest, longest);
        print("scheduleVoices", args);
    }
    void stopVoiceSchedules() override { print("stopVoiceSchedules", ""); }
    // A tick carries no request, so nothing is printed.
    void soundTick(float, bool) override {}

    static void print(const char* request, const char* name) {
        std::string line = std::string("SOUND: ") + request;
        // A null or empty name gives the request alone, e.g. "SOUND: stopVoiceSchedules".
        if (name && *name) {
            line += ' ';
            line += printable(name);
        }
        if (holding)
            held.push_back(line);
        else
            printLine(line);
    }
};

// The real game on the null render device, with printed sounds and no interface art; the
// dress-up screen closes as soon as it opens.
class DryRunGame : public Game {
public:
    // Holding is on only for the span of each command, so requests made outside executeCommand
    // print at once.
    int executeCommand() override {
        PrintedSound::holding = true;
        const int result = Game::executeCommand();
        PrintedSound::release();
        return result;
    }

    void openChoiceMenu() override {
        std::string line = "CHOICE:";
        // Lists captions as "CHOICE: a | b | c"; bounding by kMaxChoices as well as choiceCount
        // keeps a larger count from reading past the array. The real menu opens afterwards.
        for (int i = 0; i < state.choiceCount && i < kMaxChoices; ++i)
            line += std::string(i ? " | " : " ") + printable(state.choices[i].caption);
        printLine(line);
        Game::openChoiceMenu();
    }
};
// Reads a comma list of decimal indices, e.g. "1,0,2" appends 1, 0 and 2 in that order. An empty
// item (empty text, or a leading, doubled or trailing comma), a non-digit or more than three
// digits fails the whole option, and the three-digit cap keeps stoi from overflowing. Items before
// a bad one are already appended.
bool parseChoices(const std::string& text, std::vector<int>* choices) {
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? comma : comma - at);
        if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos ||
            item.size() > 3)
            return false;
        choices->push_back(std::stoi(item));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return true;
}

// An entry is choosable only when it lies within both choiceCount and kMaxChoices and its caption
// does not start with '*'.
bool choosable(const ScriptState& s, int index) {
    return index >= 0 && index < s.choiceCount && index < kMaxChoices &&
           s.choices[index].caption[0] != '*';
}
}  // namespace

int runScriptRunCommand(const std::vector<std::string>& args) {
    std::vector<int> choices;
    std::string player = utf8ToCp932("おにいちゃん");
    std::string heroine = utf8ToCp932("若葉");
    std::string name = "script.txt";
    bool named = false, lint = false, strict = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lint") {
            lint = true;
            continue;
        }
        if (args[i] == "--strict") {
            strict = true;
            continue;
        }
        // --choose can be repeated, each list appended to the same queue. An option given as the
        // last argument, without its value, falls to the final branch because it starts with '-',
        // and is a usage error.
        if (args[i] == "--choose" && i + 1 < args.size()) {
            if (!parseChoices(args[++i], &choices)) return kToolUsage;
        } else if (args[i] == "--names" && i + 1 < args.size()) {
            const std::string& both = args[++i];
            const size_t comma = both.find(',');
            // e.g. "A," changes only the player's name and ",B" only the heroine's; a value with
            // no comma at all is a usage error.
            if (comma == std::string::npos) return kToolUsage;
            // An empty name keeps its default, as the game fills empty names.
            if (comma > 0) player = utf8ToCp932(both.substr(0, comma));
            if (comma + 1 < both.size()) heroine = utf8ToCp932(both.substr(comma + 1));
        } else if (!named && !args[i].empty() && args[i][0] != '-') {
            name = args[i];
            named = true;
        } else {
            return kToolUsage;
        }
    }

    // The catalogue is built before the size check, which relies on the archives it lists; a size
    // of 0 covers both a missing and an empty scenario.
    buildCatalogue();
    const std::string cp932Name = utf8ToCp932(name);
    if (fileSize(cp932Name.c_str()) == 0) {
        std::fprintf(stderr,
                     "tr2tool script-run: %s: no archive in add-ons/ holds it, or it is empty\n",
                     name.c_str());
        return kToolFailure;
    }
    // Lint mode returns before any game set-up. Without --strict, warnings alone still succeed;
    // with it, any warning makes the run fail.
    if (lint) {
        const std::vector<LintWarning> warnings = lintScenario(cp932Name);
        for (const LintWarning& w : warnings)
            printLine("WARNING: " + w.file + ":" + std::to_string(w.line) + ": " + w.text);
        return strict && !warnings.empty() ? kToolFailure : kToolOk;
    }
    // Fatal script errors are listed in order with the other events before the program ends.
    setMessageBoxDisplay([](const char* text, const char* caption, unsigned) {
        printLine(std::string("FATAL: [") + caption + "] " + text);
    });

    Settings& settings = mutableSettings();
    settings.noSound = true;
    // snprintf truncates a name longer than the settings buffer and always terminates it.
    std::snprintf(settings.playerName, sizeof settings.playerName, "%s", player.c_str());
    std::snprintf(settings.heroineName, sizeof settings.heroineName, "%s", heroine.c_str());
    GraphicsDevice graphics;
    // The real graphics path runs on the null render device, installed before the game is created.
    graphics.initWithDevice(std::make_unique<NullRenderDevice>());
    setGraphicsDevice(&graphics);
    frameTimer().drivenStep = kFrameStep;

    PrintedSound sound;
    DryRunGame game;
    game.commandTrace = [](const std::string& command) {
        // Every traced command but "%Q" prints as a COMMAND line.
        if (command != "%Q") printLine("COMMAND: " + printable(command.c_str()));
    };
    GameStart start;
    // start.script points into cp932Name, which lives until the function returns.
    start.script = cp932Name.c_str();
    start.interface = false;
    start.savedState = false;
    game.initialise(start);
    // From here on: the start-up's own requests are not the scenario's.
    game.setSoundRequests(&sound);

    // Position in the --choose queue: each menu takes the next queued index, and once the queue
    // runs out the first choosable entry is taken.
    size_t nextChoice = 0;
    ScriptState& s = game.state;
    for (int frame = 0; frame < kFrameLimit; ++frame) {
        s.skip = false;
        // A non-zero frame result ends the run as QUIT with success.
        if (game.frame() != 0) {
            printLine("QUIT");
            return kToolOk;
        }
        if (game.dressUpScreen && !game.screenClosed) {
            printLine("DRESS-UP");
            // Marking the screen closed straight after printing DRESS-UP makes the line appear
            // once per opening.
            game.screenClosed = true;
        }
        // Each page waiting for a click is printed and advanced in the same frame, so the run
        // never waits for input.
        if (s.waitingForClick) {
            printLine("PAGE: " + printable(s.messageText));
            game.clickAdvance();
        }
        // Only a menu with no selection yet is answered, with one entry.
        if (s.choiceMode && s.selectedChoice < 0) {
            int index = 0;
            if (nextChoice < choices.size()) {
                index = choices[nextChoice++];
                // A queued index that is out of range or starred fails the run instead of falling
                // back to the first free entry.
                if (!choosable(s, index)) {
                    std::fprintf(stderr, "tr2tool script-run: entry %d cannot be chosen here\n",
                                 index);
                    return kToolFailure;
                }
            } else {
                while (index < s.choiceCount && !choosable(s, index)) ++index;
                if (!choosable(s, index)) {
                    std::fprintf(stderr, "tr2tool script-run: a choice with no entry to choose\n");
                    return kToolFailure;
                }
            }
            printLine("CHOSE: " + std::to_string(index));
            game.chooseEntry(index);
        }
        // The run counts as ended only when the read position sits on its terminating zero with
        // nothing to resume, no wait timer running (waitTimer below 0) and no menu or click
        // pending.
        const bool ended = s.position && *s.position == '\0' && !s.resumePosition &&
                           s.waitTimer < 0 && !s.choiceMode && !s.waitingForClick;
        if (ended) {
            printLine("END");
            return kToolOk;
        }
    }
    printLine("STOPPED: no end after " + std::to_string(kFrameLimit) + " frames");
    return kToolFailure;
}
