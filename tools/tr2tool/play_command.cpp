// tr2tool play: plays an Ogg Vorbis file of ./add-ons/ through the game's stream player.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "archive/catalogue.h"
#include "audio/ogg_source.h"
#include "audio/sound_system.h"
#include "platform/ascii_text.h"
#include "platform/encoding.h"
#include "tools/tr2tool/command.h"
#include "tools/tr2tool/helper_commands.h"

namespace {
// Plays one sound file from ./add-ons/ through the game's stream player. parseOptions reads the
// options and the single name. The name is converted to Shift-JIS and the catalogue is built.
// playProblem then checks the file and probes it with an OggSource before the sound system starts.
// A SoundStream placed in channel 0 plays it while the loop polls every 5 ms. The loop stops at
// the --seconds limit, when playing stops after it started, or after 10 seconds without a start;
// sound is then shut down.
struct PlayOptions {
    bool loop = false;
    int volume = 100;
    double seconds = -1;  // until the end
    std::string name;
};

bool parseNumber(const std::string& text, double* value) {
    // The whole text must be the number: a leftover character or an empty text is refused.
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0;
}

bool parseOptions(const std::vector<std::string>& args, PlayOptions* o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        double v = 0;
        if (a == "--loop") {
            o->loop = true;
        } else if (a == "--volume" && i + 1 < args.size()) {
            // The volume must be a whole number from 0 to 100, so "50.5" is refused.
            if (!parseNumber(args[++i], &v) || v < 0 || v > 100 || v != static_cast<int>(v))
                return false;
            o->volume = static_cast<int>(v);
        } else if (a == "--seconds" && i + 1 < args.size()) {
            // The negated comparison also refuses NaN, and the upper bound is 1e6 seconds.
            if (!parseNumber(args[++i], &v) || !(v > 0) || v > 1e6) return false;
            o->seconds = v;
        } else if (a.starts_with("-") || !o->name.empty()) {
            return false;
        } else {
            o->name = a;
        }
    }
    return !o->name.empty();
}

// Says why the file cannot play, or returns an empty text when it can.
std::string playProblem(const std::string& name) {
    // A size of zero covers both a missing file and an empty one.
    if (!fileSize(name.c_str())) return "not found in ./add-ons/ (or empty)";
    if (!endsWith(name, ".ogg")) return "not an .ogg name: the player plays only \"*.ogg\" files";
    size_t size = 0;
    char* data = loadFile(name.c_str(), &size);
    MemoryStream file(data, static_cast<uint32_t>(size));
    bool opened = false;
    // The probe only reports whether the stream opens, plus its channels and rate; it plays
    // nothing.
    OggSource probe(&file, false, &opened);
    if (!opened) return "not an Ogg Vorbis file: nothing plays";
    // Playable streams have one or two channels at 100 to 200000 Hz.
    if (probe.channels() < 1 || probe.channels() > 2 || probe.rate() < 100 || probe.rate() > 200000)
        return "Ogg Vorbis with " + std::to_string(probe.channels()) + " channels at " +
               std::to_string(probe.rate()) + " Hz, which the player cannot play";
    return {};
}
}  // namespace

int runPlayCommand(const std::vector<std::string>& args) {
    PlayOptions o;
    if (!parseOptions(args, &o)) return kToolUsage;
    // The catalogue stores Shift-JIS names, so the UTF-8 argument is converted first.
    const std::string name = utf8ToCp932(o.name);
    buildCatalogue();
    if (const std::string problem = playProblem(name); !problem.empty()) {
        std::fprintf(stderr, "tr2tool play: %s: %s\n", o.name.c_str(), problem.c_str());
        return kToolFailure;
    }
    resetSettings();
    initSound();
    // A null system means no audio device opened; the message shows SDL_AUDIODRIVER to explain
    // why.
    SoundSystem* system = soundSystem();
    if (!system) {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        std::fprintf(stderr, "tr2tool play: no audio device (SDL_AUDIODRIVER=%s)\n",
                     driver ? driver : "");
        return kToolFailure;
    }
    auto* stream = new SoundStream(system->device.get());
    system->channels[0] = stream;
    // The volume is looked up in volumeTableEntry, not passed as a raw percentage.
    startStream(stream, name.c_str(), o.loop, volumeTableEntry(o.volume));

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // The stream starts playing at its first refill; it has ended when playing turns 0 again.
    bool started = false;
    for (;;) {
        // A positive --seconds cuts play short; the default of -1 never does.
        if (o.seconds > 0 && elapsed() >= o.seconds) break;
        const bool now = playing(stream) != 0;
        if (started && !now) break;
        started = started || now;
        if (!started && elapsed() > 10) break;  // a stream that never starts
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    shutdownSound();
    return kToolOk;
}
