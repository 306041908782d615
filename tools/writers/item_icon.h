// Item icons and background samples made from rendered pictures, as layered PSD documents.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/writers/psd_writer.h"

// The picture shrunk by 4 (152 x 152 gives the item windows' 38 x 38 cells) over a soft tile:
// layer 0 "dimmed" (not yet choosable), layer 1 "normal". Pure black is the background. With
// `sample`, one layer "sample" over a dark ground, for background pictures.
PsdDocument itemIconDocument(const std::vector<uint32_t>& argb, int width, int height,
                             bool sample = false);

// The size of the render an item icon is made from.
constexpr int kItemIconRenderSize = 152;
