// The help and version texts of tr2, answered before the game starts.
#include "app/program_info.h"

#include <cstdio>
#include <cstring>

#include "tr2_version.h"

namespace {
// This text is printed as it stands and parseCommandLine never reads it. A keyword added there has
// to be described here separately.
constexpr const char* kHelp =
    "Usage: tr2 [-KEYWORD]...\n"
    "  or:  tr2 --help | --version\n"
    "\n"
    "A real-time 3D character game: a heroine on a stage, a scenario that types her lines,\n"
    "offers choices and moves the camera, and a dress-up screen. All content comes from the\n"
    ".tr2 archives in the add-ons folder of the current directory. Started without a keyword,\n"
    "the game first shows its settings dialog: screen size, window mode, volumes, sound and\n"
    "the two names.\n"
    "\n"
    "Keywords:\n"
    "  -WxH          screen size, for example -1024x768 (at least 320x240, at most the\n"
    "                desktop); implies -window\n"
    "  -window       play in a window\n"
    "  -fullscreen   play full screen (of -window and -fullscreen the last one wins)\n"
    "  -nosound      play without sound\n"
    "  -seN          effects volume, 0 to 100\n"
    "  -voN          voice volume, 0 to 100\n"
    "  -bgmN         music volume, 0 to 100\n"
    "  -aniNAME      the player's name (converted to full width)\n"
    "  -imoNAME      the heroine's name (converted to full width)\n"
    "Any keyword skips the settings dialog.\n"
    "\n"
    "Options:\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0    an orderly end, also a second start while the game runs\n"
    "  255  a missing content file, a script error or another fatal error\n"
    "\n"
    "Files:\n"
    "  add-ons/*.tr2     the content: the font, the interface, figures, sounds, scenario\n"
    "  tr2state.dat      the saved state\n"
    "  coordinate00.dat  the saved outfits, coordinate00.dat to coordinate07.dat\n"
    "  screenshot/       Print Screen writes XXXXXXXX_NNNN.bmp here\n"
    "All of them in the current directory. tr2-launch, which the desktop's menu entry runs,\n"
    "starts the game in ~/.local/share/tr2/ ($XDG_DATA_HOME/tr2/ when that is set) with the\n"
    "installed add-ons linked into its add-ons folder; it passes its arguments on.\n"
    "\n"
    "See also: tr2tool(1), the content author's toolkit.\n";
}  // namespace

const char* programHelp() {
    return kHelp;
}

const char* programVersion() {
    // TR2_VERSION is joined by string-literal concatenation, so it must expand to a string
    // literal. The newline is there because fputs adds none.
    return "tr2 " TR2_VERSION "\n";
}

// The answer is given before any other start-up step, so neither request touches the catalogue,
// the display or the instance lock.
bool answerInformationRequest(int argc, char** argv) {
    // The count starts at 1, so the program's own name is never taken as a request.
    for (int i = 1; i < argc; ++i) {
        // Each argument is checked against both requests before the next one is read, so the
        // earliest decides: "tr2 --version --help" prints only the version. The comparisons are
        // exact, so "-help" or "--help=x" reach parseCommandLine as ordinary tokens.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // The help text already ends with a newline.
            std::fputs(programHelp(), stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(programVersion(), stdout);
            return true;
        }
    }
    // Nothing has been printed, and the caller goes on with the start.
    return false;
}
