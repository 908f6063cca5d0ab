# Layout, texts, pictures, font and music are checked, then compiled into the
# executable: the app runs from any folder and reads no files.
set(KUIS_FONT_REGULAR "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "Regular UI font (fonts-dejavu-core)")
set(KUIS_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH "Bold UI font (fonts-dejavu-core)")
foreach(font KUIS_FONT_REGULAR KUIS_FONT_BOLD)
  if(NOT EXISTS "${${font}}")
    message(FATAL_ERROR "${font}: ${${font}} not found; install fonts-dejavu-core (tools/setup.sh) or set ${font}")
  endif()
endforeach()

set(KUIS_ASSET_DIR ${CMAKE_CURRENT_SOURCE_DIR}/assets)

include(cmake/FontCut.cmake)
# The browser build has lighter pictures and its music as a file of its own (WebAssets.cmake).
set(KUIS_EMBED_MUSIC ${KUIS_ASSET_DIR}/music_bg.ogg)
set(KUIS_CHECKED_MUSIC ${KUIS_EMBED_MUSIC})
set(KUIS_EMBED_IMAGE_DIR ${KUIS_ASSET_DIR}/images)
file(GLOB KUIS_IMAGES CONFIGURE_DEPENDS ${KUIS_ASSET_DIR}/images/*.png)
if(EMSCRIPTEN)
  include(cmake/WebAssets.cmake)
endif()

set(_embed_args
  layout.json=${KUIS_ASSET_DIR}/layout.json
  questions.json=${KUIS_ASSET_DIR}/questions.json
  fonts/regular.ttf=${KUIS_EMBED_FONT_REGULAR}
  fonts/bold.ttf=${KUIS_EMBED_FONT_BOLD})
if(KUIS_EMBED_MUSIC)
  list(APPEND _embed_args music_bg.ogg=${KUIS_EMBED_MUSIC})
endif()
foreach(image ${KUIS_IMAGES})
  if(image IN_LIST KUIS_LATE_IMAGES)
    continue()  # fetched by the page after the first frame (WebAssets.cmake)
  endif()
  get_filename_component(image_name ${image} NAME)
  list(APPEND _embed_args images/${image_name}=${image})
endforeach()

set(_checked ${CMAKE_CURRENT_BINARY_DIR}/generated/assets_checked.stamp)
add_custom_command(OUTPUT ${_checked}
  COMMAND kuis_check_assets ${KUIS_ASSET_DIR}/layout.json ${KUIS_ASSET_DIR}/questions.json ${KUIS_EMBED_IMAGE_DIR}
          ${KUIS_CHECKED_MUSIC}
  COMMAND ${CMAKE_COMMAND} -E touch ${_checked}
  DEPENDS kuis_check_assets ${KUIS_ASSET_DIR}/layout.json ${KUIS_ASSET_DIR}/questions.json ${KUIS_IMAGES}
          ${KUIS_CHECKED_MUSIC}
  COMMENT "Checking layout and questions")

add_executable(kuis_embed tools/embed_assets.cpp)
set(_embedded ${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_assets_data.cpp)
add_custom_command(OUTPUT ${_embedded}
  COMMAND kuis_embed ${_embedded} ${_embed_args}
  DEPENDS kuis_embed ${_checked} ${KUIS_EMBED_FONT_REGULAR} ${KUIS_EMBED_FONT_BOLD}
  COMMENT "Embedding assets")

add_library(kuis_assets STATIC src/media/embedded_assets.cpp ${_embedded})
target_include_directories(kuis_assets PUBLIC src)
