# What the browser build embeds in place of the desktop's files, for a small download.

# The music rendered again from its score (tools/make_music.sh) at a lighter Vorbis quality:
# about half the bytes, still clean on a phone's speaker. Needs sox and oggenc (tools/setup.sh).
set(KUIS_EMBED_MUSIC ${CMAKE_CURRENT_BINARY_DIR}/generated/music_bg.ogg)
set(KUIS_WEB_MUSIC_QUALITY 0 CACHE STRING "Vorbis quality of the browser build's music (-1 to 10)")
add_custom_command(OUTPUT ${KUIS_EMBED_MUSIC}
  COMMAND ${CMAKE_COMMAND} -E env KUIS_MUSIC_OUT=${KUIS_EMBED_MUSIC} KUIS_MUSIC_QUALITY=${KUIS_WEB_MUSIC_QUALITY}
          bash ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_music.sh
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_music.sh
  COMMENT "Rendering the music for the browser build"
  VERBATIM)
