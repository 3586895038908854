// Writes the current read buffer's pixels as an RGB PNG file.
#pragma once

bool writeFramePng(const char* path, int width, int height);
