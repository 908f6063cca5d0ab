// One configuration of the picture decoder for its declaration and its body:
// PNG only, from memory, and a bound on the pixels a file may ask for.
#pragma once

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 4096  // PngPicture::kMaxSide
#include <stb_image.h>
