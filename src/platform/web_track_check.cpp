// The browser build's reading of a track before the streaming decoder opens it, in place of the
// reference library's (src/media/vorbis_headers.cpp, which this file's definitions keep out of
// the link, with the library: about a tenth of the download). The only track the page plays is
// the build's own music, fetched from the same server; the build checked every page and header
// of it with the reference library before writing its digest here, so a track with that digest
// is known sound and any other is refused before the decoder trusts a byte of it.
#include "media/sha256.h"
#include "media/vorbis_headers.h"
#include "web_music_digest.h"

namespace kuis {

namespace {

void requireBuildsOwnTrack(std::span<const unsigned char> bytes) {
  if (sha256Hex(bytes) != kWebMusicSha256) throw DecodeError("is not the track this build checked (damaged on the way?)");
}

}  // namespace

void requireSoundVorbisHeaders(std::span<const unsigned char> bytes) { requireBuildsOwnTrack(bytes); }

void requireWholeOggPages(std::span<const unsigned char> bytes) { requireBuildsOwnTrack(bytes); }

}  // namespace kuis
