# What the browser build embeds in place of the desktop's files, for a small download.
#
# Cuts the UI fonts down to the glyphs that the layout, the questions and the code's own
# texts use (Debian's fonttools). The build stops when a text needs a glyph the cut lacks.
find_program(KUIS_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH DOC "Debian's python3, with fontTools and PIL")
if(NOT KUIS_HOST_PYTHON)
  message(FATAL_ERROR "/usr/bin/python3 not found (tools/setup.sh installs it)")
endif()
set(_font_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/fonts)
set(KUIS_EMBED_FONT_REGULAR ${_font_dir}/regular.ttf)
set(KUIS_EMBED_FONT_BOLD ${_font_dir}/bold.ttf)
file(GLOB_RECURSE _text_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${KUIS_EMBED_FONT_REGULAR} ${KUIS_EMBED_FONT_BOLD}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_font_dir}
  COMMAND ${KUIS_HOST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/subset_fonts.py
          --texts ${KUIS_ASSET_DIR}/layout.json ${KUIS_ASSET_DIR}/questions.json
          --code ${CMAKE_CURRENT_SOURCE_DIR}/src
          --font ${KUIS_FONT_REGULAR} ${KUIS_EMBED_FONT_REGULAR}
          --font ${KUIS_FONT_BOLD} ${KUIS_EMBED_FONT_BOLD}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/subset_fonts.py ${KUIS_ASSET_DIR}/layout.json
          ${KUIS_ASSET_DIR}/questions.json ${KUIS_FONT_REGULAR} ${KUIS_FONT_BOLD} ${_text_sources}
  COMMENT "Cutting the fonts down to the texts' glyphs"
  VERBATIM)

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
