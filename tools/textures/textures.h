// The scene's six pictures, each drawn procedurally from fixed seeds.
#pragma once

#include <string>

#include "tools/textures/raster.h"

// Spotlight.png: a rose-window gobo, RGB, black at its border (the scene clamps it).
Raster draw_spotlight(int size);

// gobo.ico's pictures: the same window alone on a transparent ground, filling the square, RGBA.
Raster draw_spotlight_icon(int size);

// font2.dds: 16 by 16 cells of white glyphs with a soft dark outline, RGBA; printable ASCII at
// their codes (cell column = code mod 16, row = code / 16, row 0 at the top). Empty on failure.
Raster draw_font(int size, const std::string& fontFile);

// Particle.png: a soft round puff of smoke, RGB grey, black at its border.
Raster draw_particle(int size);

// Wood.dds and WoodBump.png: the same planks as an RGBA colour map and a grey height map; both
// tile.
struct WoodMaps {
    Raster colour;
    Raster height;
};
WoodMaps draw_wood(int size);

// metalvent2.jpg: brushed steel with vent slots and rivets, RGB, tiling.
Raster draw_metal(int size);
