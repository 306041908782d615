// The one mapping from the 800 x 600 design space to the back buffer and the window's client area.
#pragma once

constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 600;

struct ScreenMapping {
    int bufferWidth = kDesignWidth, bufferHeight = kDesignHeight;
    // The client area the mouse reports in (desktop units; the back buffer may hold more pixels
    // on a scaled desktop, or another size until a resize has reached the device).
    int clientWidth = kDesignWidth, clientHeight = kDesignHeight;
    // Where the design space lies on the back buffer, in pixels.
    int left = 0, top = 0, width = kDesignWidth, height = kDesignHeight;
    // Back-buffer pixels per design pixel.
    float sx = 1.0f, sy = 1.0f;
    // -stretch: the rectangle is the whole buffer and the mouse reaches widgets everywhere.
    bool stretched = false;

    // A design position as a back-buffer pixel position.
    float bufferX(float designX) const { return static_cast<float>(left) + designX * sx; }
    float bufferY(float designY) const { return static_cast<float>(top) + designY * sy; }
    // A client-area point as a back-buffer pixel, relative to the design rectangle's corner;
    // false when it lies outside the rectangle (in the bars).
    bool clientToDesignPixels(int x, int y, int* px, int* py) const;
    // The 3D projection's aspect: the whole back buffer shows the scene.
    float aspect() const;
    // How much of the back buffer's width the design rectangle spans: a horizontal shift of the
    // projection is scaled by it, so that it moves the scene by the same part of the rectangle.
    float shiftScale() const;
    // The scale of a sprite that sits on the 3D scene (the mask overlays) at a given distance.
    float sceneSpriteScale() const;
};

// The largest centred 4:3 rectangle of the back buffer, or the whole buffer when `stretch`.
// At 4:3 sizes both give the whole buffer with the scales width / 800 and height / 600.
ScreenMapping makeScreenMapping(int bufferWidth, int bufferHeight, int clientWidth,
                                int clientHeight, bool stretch);

// The current device's mapping; 800 x 600 at scale 1 without a device.
const ScreenMapping& screenMapping();
