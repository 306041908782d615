// Message boxes on stderr, with an optional dialog installed by the windowing layer.
#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/encoding.h"

namespace {
// Built on first use, so a call made while another file's statics are being set up still finds a
// valid, empty function.
MessageBoxDisplay& display() {
    static MessageBoxDisplay instance;
    return instance;
}

FatalErrorHandler fatalHandler = nullptr;
}  // namespace

bool dialogsWanted() {
    // Being set at all turns dialogs off, whatever its value.
    if (std::getenv("TR2_NO_DIALOGS")) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !(driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")));
}

void setMessageBoxDisplay(MessageBoxDisplay d) {
    display() = std::move(d);
}

void messageBox(const char* text, const char* caption, unsigned style) {
    // Null pointers become empty strings, so the converter and fprintf always get text.
    const std::string utf8Text = cp932ToUtf8(text ? text : "");
    const std::string utf8Caption = cp932ToUtf8(caption ? caption : "");
    std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
    // Flushed before the dialog, which may block until closed, so the line is already on stderr.
    std::fflush(stderr);
    if (display()) display()(utf8Text.c_str(), utf8Caption.c_str(), style);
}

void setFatalErrorHandler(FatalErrorHandler handler) {
    fatalHandler = handler;
}

void fatalError(const char* text, const char* caption) {
    // If the handler returns, the message is still shown and the process still exits; exit(-1)
    // gives status 255.
    if (fatalHandler) fatalHandler(text, caption);
    messageBox(text, caption, MB_ICONERROR);
    std::exit(-1);
}
