# Layout, texts, pictures, font and music are checked, then compiled into the
# executable: the app runs from any folder and reads no files.
set(KUIS_ASSET_DIR ${CMAKE_CURRENT_SOURCE_DIR}/assets)

# The UI fonts as the repository keeps them, cut down to the glyphs the texts use: a small
# download for the browser, and each open face holds a fraction of the memory. The cut is
# made by tools/remake_kept_files.py (fonttools), so a build needs neither it nor the full
# fonts; the text-fit check stops the build when a text needs a glyph the cut lacks, and a
# test fails when a fresh cut would differ from the kept one.
set(KUIS_EMBED_FONT_REGULAR ${KUIS_ASSET_DIR}/fonts/regular.ttf)
set(KUIS_EMBED_FONT_BOLD ${KUIS_ASSET_DIR}/fonts/bold.ttf)
# The browser build has lighter pictures, fonts without a shaper's tables and its music as a
# file of its own (WebAssets.cmake).
set(KUIS_EMBED_MUSIC ${KUIS_ASSET_DIR}/music_bg.ogg)
set(KUIS_CHECKED_MUSIC ${KUIS_EMBED_MUSIC})
set(KUIS_EMBED_IMAGE_DIR ${KUIS_ASSET_DIR}/images)
file(GLOB KUIS_IMAGES CONFIGURE_DEPENDS ${KUIS_ASSET_DIR}/images/*.png)
if(EMSCRIPTEN)
  include(cmake/WebAssets.cmake)
endif()

# The browser build carries the layout and the texts in their binary form (CBOR), which the
# embedding writes from the JSON files: smaller and quicker to read, with no JSON text reader in
# the download. The desktop keeps the text.
if(EMSCRIPTEN)
  set(_document_form cbor)
else()
  set(_document_form json)
endif()
set(_embed_args
  layout.${_document_form}=${KUIS_ASSET_DIR}/layout.json
  questions.${_document_form}=${KUIS_ASSET_DIR}/questions.json
  fonts/regular.ttf=${KUIS_EMBED_FONT_REGULAR}
  fonts/bold.ttf=${KUIS_EMBED_FONT_BOLD})
set(_embed_inputs ${KUIS_ASSET_DIR}/layout.json ${KUIS_ASSET_DIR}/questions.json ${KUIS_EMBED_FONT_REGULAR} ${KUIS_EMBED_FONT_BOLD})
if(KUIS_EMBED_MUSIC)
  list(APPEND _embed_args music_bg.ogg=${KUIS_EMBED_MUSIC})
  list(APPEND _embed_inputs ${KUIS_EMBED_MUSIC})
endif()
foreach(image ${KUIS_IMAGES})
  if(image IN_LIST KUIS_LATE_IMAGES)
    continue()  # fetched by the page after the first frame (WebAssets.cmake)
  endif()
  get_filename_component(image_name ${image} NAME)
  list(APPEND _embed_args images/${image_name}=${image})
  list(APPEND _embed_inputs ${image})
endforeach()

set(_checked ${CMAKE_CURRENT_BINARY_DIR}/generated/assets_checked.stamp)
add_custom_command(OUTPUT ${_checked}
  COMMAND kuis_check_assets ${KUIS_ASSET_DIR}/layout.json ${KUIS_ASSET_DIR}/questions.json ${KUIS_EMBED_IMAGE_DIR}
          ${KUIS_CHECKED_MUSIC}
  COMMAND ${CMAKE_COMMAND} -E touch ${_checked}
  DEPENDS kuis_check_assets ${KUIS_ASSET_DIR}/layout.json ${KUIS_ASSET_DIR}/questions.json ${KUIS_IMAGES}
          ${KUIS_CHECKED_MUSIC}
  COMMENT "Checking layout and questions")
# The check is a gate that runs before anything made of the assets, not an input of them: a
# change to the code reruns the check, and the 2.7 MB embedded file is remade only when the
# assets themselves change.
add_custom_target(kuis_assets_checked DEPENDS ${_checked})

add_executable(kuis_embed tools/embed_assets.cpp)
target_link_libraries(kuis_embed PRIVATE nlohmann_json::nlohmann_json)
set(_embedded ${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_assets_data.cpp)
add_custom_command(OUTPUT ${_embedded}
  COMMAND kuis_embed ${_embedded} ${_embed_args}
  DEPENDS kuis_embed ${_embed_inputs}
  COMMENT "Embedding assets")

add_library(kuis_assets STATIC src/media/embedded_assets.cpp ${_embedded})
target_include_directories(kuis_assets PUBLIC src)
add_dependencies(kuis_assets kuis_assets_checked)
