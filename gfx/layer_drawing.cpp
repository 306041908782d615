// Drawing one layer of a layered image at its designed place in the design space.
#include "gfx/layer_drawing.h"

#include "gfx/graphics_device.h"
#include "gfx/layered_image.h"
#include "gfx/screen_mapping.h"

// Example: an unstretched 1920 x 1080 buffer gives left 240 and sx 1.8, so a layer at design x 100
// lands on back-buffer pixel 420.
void drawLayer(const LayeredImage* image, int index) {
    GraphicsDevice* g = graphicsDevice();
    if (!image || !g || !g->sprite()) return;
    Texture* texture = image->texture(index);
    if (!texture) return;
    const ScreenMapping& m = g->mapping();
    const RECT source{0, 0, image->layerWidth(index), image->layerHeight(index)};
    const D3DXVECTOR2 scaling{m.sx, m.sy};
    const D3DXVECTOR2 at{m.bufferX(static_cast<float>(image->layerLeft(index))),
                         m.bufferY(static_cast<float>(image->layerTop(index)))};
    // The layer's opacity becomes the alpha byte over white, so an opacity of 128 gives 0x80FFFFFF
    // and leaves the texture's colours as they are.
    g->sprite()->Draw(texture, &source, &scaling, nullptr, 0, &at,
                      (image->opacity(index) << 24) | 0x00FFFFFF);
}

// The found index goes straight to drawLayer, whose texture check ends the draw when no layer has
// that name.
void drawLayerByName(const LayeredImage* image, const char* name) {
    if (image && name) drawLayer(image, image->findLayer(name));
}
