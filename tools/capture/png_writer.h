// Writes the frame in the current read buffer, as the swap would show it, as an RGB PNG file.
#pragma once

bool writeFramePng(const char* path, int width, int height);
