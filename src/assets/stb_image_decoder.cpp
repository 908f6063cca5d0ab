// The PNG decoder itself, built once: a kept library from the system
// (libstb-dev), compiled here because it ships as source.
#define STB_IMAGE_IMPLEMENTATION
#include "assets/stb_image_config.h"
