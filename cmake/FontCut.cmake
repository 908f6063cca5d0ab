# Every build embeds the UI fonts cut down to the glyphs that the layout and the questions
# use (Debian's fonttools): a small download for the browser, and each open font face holds
# a fraction of the memory. The build stops when a text needs a glyph the cut lacks. Every
# word on screen lives in assets/, so editing the code cuts nothing again.
find_program(KUIS_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH DOC "Debian's python3, with fontTools")
if(NOT KUIS_HOST_PYTHON)
  message(FATAL_ERROR "/usr/bin/python3 not found (tools/setup.sh installs it)")
endif()
set(_font_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/fonts)
set(KUIS_EMBED_FONT_REGULAR ${_font_dir}/regular.ttf)
set(KUIS_EMBED_FONT_BOLD ${_font_dir}/bold.ttf)
add_custom_command(OUTPUT ${KUIS_EMBED_FONT_REGULAR} ${KUIS_EMBED_FONT_BOLD}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_font_dir}
  COMMAND ${KUIS_HOST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/subset_fonts.py
          --texts ${KUIS_ASSET_DIR}/layout.json ${KUIS_ASSET_DIR}/questions.json
          --font ${KUIS_FONT_REGULAR} ${KUIS_EMBED_FONT_REGULAR}
          --font ${KUIS_FONT_BOLD} ${KUIS_EMBED_FONT_BOLD}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/subset_fonts.py ${KUIS_ASSET_DIR}/layout.json
          ${KUIS_ASSET_DIR}/questions.json ${KUIS_FONT_REGULAR} ${KUIS_FONT_BOLD}
  COMMENT "Cutting the fonts down to the texts' glyphs"
  VERBATIM)

