// The message box dialog where a display exists.
#include <SDL.h>

#include "platform/message_box.h"
#include "platform/system.h"

void installMessageBoxDialog() {
    // Headless runs install nothing, so messageBox writes to stderr only.
    if (!dialogsWanted()) return;
    setMessageBoxDisplay([](const char* text, const char* caption, unsigned style) {
        if (!videoAvailable()) return;
        // Warning is tested first because its bits 0x30 contain error's 0x10: style 0x30 gives a
        // warning, 0x10 fails the first test and gives an error, 0 gives information.
        const Uint32 flags = (style & MB_ICONWARNING) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                             : (style & MB_ICONERROR)              ? SDL_MESSAGEBOX_ERROR
                                                                   : SDL_MESSAGEBOX_INFORMATION;
        SDL_ShowSimpleMessageBox(flags, caption, text, nullptr);
    });
}
