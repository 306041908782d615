// The main window's messages: camera drags with capture, widget clicks, keys and the wheel.
#include "app/application.h"
#include "app/frame_timer.h"
#include "character/camera.h"
#include "game/widget.h"
#include "gfx/graphics_device.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {
// These modes are kept in Application::dragMode. The left button orbits, the right button dollies,
// and the middle button or both buttons together pan.
constexpr int kDragNone = 0, kDragOrbit = 1, kDragPan = 2, kDragDolly = 3;
}

intptr_t GameApplication::handleMessage(Window* window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam) {
    // Signed, so that a captured mouse left of or above the window moves by small steps.
    const int x = static_cast<int16_t>(loWord(lParam)), y = static_cast<int16_t>(hiWord(lParam));
    switch (message) {
        case WM_DESTROY:
            // The quit message makes getMessage fail in run, which ends the loop and saves the
            // game state.
            postQuitMessage(0);
            return 0;
        case WM_PAINT:
            // idle does nothing until this first paint has been seen.
            painted = true;
            return 0;
        case WM_KEYDOWN:
            keyDown(wParam);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+Return: full screen at the desktop's mode, or back to the window.
            if (wParam != VK_RETURN) return defWindowProc(window, message, wParam, lParam);
            window->setFullScreen(!window->isFullScreen());
            return 0;
        case WM_SIZE:
            // The back buffer follows at the next frame; the game and its textures stay.
            if (GraphicsDevice* g = graphicsDevice()) g->clientResized();
            return 0;
        case WM_MOUSEMOVE:
            mouseMove(x, y);
            return 0;
        case WM_LBUTTONDOWN:
            // Widgets see the press first; only a press that mouseDownAllWidgets does not take
            // starts a drag.
            if (mouseDownAllWidgets(x, y)) return 0;
            buttonPress(window, kDragOrbit);
            return 0;
        case WM_LBUTTONUP:
            // Releasing the left button during a two-button pan leaves the right button held, so
            // the drag turns into a dolly and keeps the capture. Without any drag, the release
            // goes to the widgets.
            if (dragMode == kDragOrbit) {
                dragMode = kDragNone;
                window->releaseCapture();
            } else if (dragMode == kDragPan) {
                dragMode = kDragDolly;
            } else {
                mouseUpAllWidgets(x, y);
            }
            return 0;
        case WM_RBUTTONDOWN:
            buttonPress(window, kDragDolly);
            return 0;
        case WM_RBUTTONUP:
            // This mirrors the left button: during a pan the left button is still down, so the
            // drag returns to orbit.
            if (dragMode == kDragDolly) {
                dragMode = kDragNone;
                window->releaseCapture();
            } else if (dragMode == kDragPan) {
                dragMode = kDragOrbit;
            }
            return 0;
        case WM_MBUTTONDOWN:
            // The middle button starts a pan only when no drag is running; during another drag it
            // is ignored, and its release ends only its own pan.
            if (dragMode == kDragNone) {
                dragMode = kDragPan;
                window->setCapture();
            }
            return 0;
        case WM_MBUTTONUP:
            if (dragMode == kDragPan) {
                dragMode = kDragNone;
                window->releaseCapture();
            }
            return 0;
        case WM_MOUSEWHEEL:
            // Wheel steps before the game exists are lost; afterwards they add up until the game
            // reads them.
            if (game) game->wheelAccumulator += signedHiWord(wParam);
            return 0;
        default:
            return defWindowProc(window, message, wParam, lParam);
    }
}

void GameApplication::buttonPress(Window* window, int mode) {
    // The capture taken by the first button is still held, so it is not taken again.
    if (dragMode != kDragNone) {
        dragMode = kDragPan;  // a second button joins: both together pan
        return;
    }
    dragMode = mode;
    window->setCapture();
}

void GameApplication::mouseMove(int x, int y) {
    // The position is stored even when the camera ignores the move, so the next step is measured
    // from the latest point: moving from (100,50) to (104,47) gives dx 4 and dy -3.
    const int previousX = mouseX_, previousY = mouseY_;
    mouseX_ = x;
    mouseY_ = y;
    if (dragMode == kDragNone) {
        mouseMoveAllWidgets(x, y);
        return;
    }
    // A locked or busy camera drops the move but keeps the drag mode, so dragging resumes once the
    // camera is free.
    if (!game || game->camera.locked || game->camera.busy) return;
    const int dx = x - previousX, dy = y - previousY;
    if (dragMode == kDragOrbit) orbitCamera(dx, dy);
    if (dragMode == kDragPan) panCamera(dx, dy);
    if (dragMode == kDragDolly) dollyCamera(dx, dy);
}

void GameApplication::keyDown(uintptr_t key) {
    if (!game) return;
    ScriptState& s = game->state;
    // Escape turns input back on before jumping to "SystemExit", so that the scenario can take
    // input again.
    if (key == VK_ESCAPE && game->escapeAllowed) {
        s.inputEnabled = true;
        game->abortChoiceAndJump("SystemExit");
        frameTimer().reset();
    } else if (key == VK_SPACE && !game->titleShown) {
        s.inputEnabled = !s.inputEnabled;
    } else if (key == VK_RETURN && s.inputEnabled) {
        game->clickAdvance();
    }
}
