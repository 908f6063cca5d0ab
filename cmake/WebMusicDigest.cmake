# cmake -DMUSIC=track.ogg -DOUT=header.h -P WebMusicDigest.cmake: the digest of the browser
# build's music as a C++ constant (src/platform/web_track_check.cpp checks the fetched track with it).
file(SHA256 "${MUSIC}" _digest)
file(WRITE "${OUT}.tmp" "// Written by cmake/WebMusicDigest.cmake from the checked music track.\n#pragma once\n\nnamespace kuis {\ninline constexpr char kWebMusicSha256[] = \"${_digest}\";\n}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
