// The levels of a DDS mip-map chain for an RGBA raster, base level first and down to 1 by 1, each
// level a 2 by 2 box filter of the one above. Colour is averaged weighted by alpha, so transparent
// texels (whose colour means nothing) do not bleed into the edges of the font's glyphs.
#pragma once

#include <vector>

#include "tools/textures/raster.h"

std::vector<Raster> box_filtered_levels(const Raster& base);
