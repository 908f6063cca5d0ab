// The Vorbis decoder itself, built once for the whole app: a kept library from
// the system (libstb-dev), compiled here because it ships as source.
#include <stb_vorbis.h>
