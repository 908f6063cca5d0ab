// The PNG decoder itself, built once: a kept library from the system
// (libstb-dev), compiled here because it ships as source.
#include <cstddef>
#include <cstdlib>

namespace kuis::picture_memory {

// Nothing a picture the app accepts (at most 4096 pixels a side, 16-bit RGBA) needs comes
// near this; a chunk length or a compressed stream that asks for gigabytes is refused,
// and the decoder reports it as a damaged picture.
constexpr std::size_t kLargestAllocation = 192u << 20;

void* allocate(std::size_t size) { return size > kLargestAllocation ? nullptr : std::malloc(size); }
void* reallocate(void* p, std::size_t size) { return size > kLargestAllocation ? nullptr : std::realloc(p, size); }

}  // namespace kuis::picture_memory

#define STBI_MALLOC(size) kuis::picture_memory::allocate(size)
#define STBI_REALLOC(p, size) kuis::picture_memory::reallocate(p, size)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#include "media/stb_image_config.h"
