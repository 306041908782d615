// The mask overlays: each enabled channel's locator projected to the screen, a sprite there.
#include "character/masks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/graphics_device.h"
#include "gfx/layered_image.h"
#include "gfx/screen_mapping.h"
#include "media/model_instance.h"
#include "media/motion.h"

// A null figure or a channel outside 0 to kMaskChannels - 1 changes nothing. The size is stored
// whatever its sign, but the channel's bit is set only for a positive size, so 0 or a negative
// size turns the overlay off and leaves the value in place.
void setMaskChannel(CharacterInstance* figure, int channel, float size) {
    if (!figure || channel < 0 || channel >= kMaskChannels) return;
    const uint32_t bit = 1u << channel;
    figure->locatorValues[channel] = size;
    if (size > 0)
        figure->locatorMask |= bit;
    else
        figure->locatorMask &= ~bit;
}

// For each enabled channel, finds locator "loc_maskNN" at the figure's current motion frame,
// builds its world matrix, and projects that point to the screen with the device's current
// viewport, projection and view. A sprite of the mask image is then drawn there at a size that
// shrinks with the locator's distance from the eye.
void drawMasks(const CharacterInstance* figure, const LayeredImage* maskImage) {
    if (!figure || !figure->body || !figure->body->motion) return;
    GraphicsDevice* graphics = graphicsDevice();
    if (!graphics || !graphics->device()) return;
    RenderDevice* device = graphics->device();
    D3DVIEWPORT8 viewport{};
    D3DXMATRIX projection, view;
    device->getViewport(&viewport);
    device->getTransform(D3DTS_PROJECTION, &projection);
    device->getTransform(D3DTS_VIEW, &view);
    const D3DXVECTOR3 eye = graphics->eye();
    const float screenScale = graphics->mapping().sceneSpriteScale();
    Texture* texture = maskImage ? maskImage->texture(0) : nullptr;
    const Motion* motion = figure->body->motion;
    const float frame = motionFrame(figure);

    for (int c = 0; c < kMaskChannels; ++c) {
        if (!(figure->locatorMask & (1u << c))) continue;
        char name[16];
        // Channel 3 gives "loc_mask03"; a motion without that locator skips the channel.
        std::snprintf(name, sizeof name, "loc_mask%02d", c);
        const float* locator = locatorByName(motion, frame, name);
        if (!locator) continue;
        const D3DXMATRIX m = attachmentMatrix(figure, locator[0], locator[1], locator[2], 1.0f);
        const D3DXVECTOR3 origin{0, 0, 0};
        D3DXVECTOR3 p;
        D3DXVec3Project(&p, &origin, &viewport, &projection, &view, &m);
        // The fourth row of the matrix is the locator's world position, so this is the vector from
        // the locator to the eye.
        const float ex = eye.x - m._41, ey = eye.y - m._42, ez = eye.z - m._43;
        float d = std::sqrt(ex * ex + ey * ey + ez * ez);
        if (d <= 0) d = 0.00001f;
        // Example: d = 10, scene scale 1 and a stored value of 0.5 give 0.1 × 1 × 0.5 × 8 = 0.4.
        const float size = (1.0f / d) * screenScale * figure->locatorValues[c] * 8.0f;
        // Without a texture or a sprite object, the projection is done but nothing is drawn.
        if (!texture || !graphics->sprite()) continue;
        const D3DXVECTOR2 scaling{size, size};
        // Shifting by 64 × size in both axes puts the centre of a 128-texel-wide image on the
        // projected point.
        const D3DXVECTOR2 at{p.x - 64.0f * size, p.y - 64.0f * size};
        graphics->sprite()->Draw(texture, nullptr, &scaling, nullptr, 0, &at, 0xFCFFFFFF);
    }
}
