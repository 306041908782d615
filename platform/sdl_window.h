// The SDL2 window behind the Window interface (shared with the OpenGL render device).
#pragma once

#include <SDL.h>

#include "platform/window.h"

// Implements Window over one SDL_Window. nativeHandle hands that same pointer, as void*, to the
// render device of this backend.
class SdlWindow final : public Window {
public:
    // fullScreen only seeds the flag that isFullScreen reports. The procedure is the function that
    // send calls with each message.
    SdlWindow(SDL_Window* window, WindowProcedure procedure, bool fullScreen, int outerDx,
              int outerDy);
    ~SdlWindow() override;

    int clientWidth() const override;
    int clientHeight() const override;
    int pixelWidth() const override;
    int pixelHeight() const override;
    void outerRect(int* x, int* y, int* width, int* height) const override;
    bool isFullScreen() const override { return fullScreen_; }
    void setFullScreen(bool on) override;
    void setClientSize(int width, int height) override;
    void show() override;
    void setCapture() override;
    void releaseCapture() override;
    bool hasCapture() const override { return captured_; }
    void destroy() override;
    bool isDestroyed() const override { return destroyed_; }
    void setUserData(void* data) override { userData_ = data; }
    void* userData() const override { return userData_; }
    intptr_t send(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void* nativeHandle() const override { return window_; }

    // sdlId is not part of the Window interface, so only code that holds an SdlWindow itself can
    // read id_. It returns the stored number, not the pointer.
    uint32_t sdlId() const { return id_; }

private:
    // Owned window handle, also returned by nativeHandle.
    SDL_Window* window_;
    uint32_t id_;
    WindowProcedure procedure_;
    bool fullScreen_;
    int outerDx_, outerDy_;  // frame insets: outer size minus client size
    // hasCapture returns this flag inline rather than asking SDL, so setCapture and releaseCapture
    // are what keep it true to the window's state.
    bool captured_ = false;
    bool destroyed_ = false;
    void* userData_ = nullptr;
};
