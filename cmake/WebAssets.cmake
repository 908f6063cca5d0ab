# What the browser build ships in place of the desktop's files, for a small download.

# The fonts without the tables only a text shaper reads: the browser build's SDL2_ttf has none
# (kept beside the desktop's cut by tools/remake_kept_files.py).
set(KUIS_EMBED_FONT_REGULAR ${KUIS_ASSET_DIR}/fonts/browser/regular.ttf)
set(KUIS_EMBED_FONT_BOLD ${KUIS_ASSET_DIR}/fonts/browser/bold.ttf)

# The music rendered again from its score (tools/make_music.sh) at the lowest Vorbis quality (-1), in
# mono at half the rate: a phone's speaker plays neither the stereo spread nor the top octave,
# and decoding it costs the page a quarter of the work. It is a file of its own, fetched once the
# first frame is up, not built into the code. Needs sox and oggenc (tools/setup.sh).
set(KUIS_WEB_MUSIC ${CMAKE_CURRENT_BINARY_DIR}/generated/music.ogg)
set(KUIS_WEB_MUSIC_QUALITY -1 CACHE STRING "Vorbis quality of the browser build's music (-1 to 10)")
set(KUIS_WEB_MUSIC_CHANNELS 1 CACHE STRING "Channels of the browser build's music (1 or 2)")
set(KUIS_WEB_MUSIC_RATE 22050 CACHE STRING "Sample rate of the browser build's music")
add_custom_command(OUTPUT ${KUIS_WEB_MUSIC}
  COMMAND ${CMAKE_COMMAND} -E env KUIS_MUSIC_OUT=${KUIS_WEB_MUSIC} KUIS_MUSIC_QUALITY=${KUIS_WEB_MUSIC_QUALITY}
          KUIS_MUSIC_CHANNELS=${KUIS_WEB_MUSIC_CHANNELS} KUIS_MUSIC_RATE=${KUIS_WEB_MUSIC_RATE}
          bash ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_music.sh
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_music.sh
  COMMENT "Rendering the music for the browser build"
  VERBATIM)
set(KUIS_EMBED_MUSIC "")  # not built in: see above
set(KUIS_CHECKED_MUSIC ${KUIS_WEB_MUSIC})

# The pictures recompressed (palette, then zopfli's deflate), each checked against its original.
file(GLOB _kuis_original_images CONFIGURE_DEPENDS ${KUIS_ASSET_DIR}/images/*.png)
set(KUIS_EMBED_IMAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/images)
set(KUIS_IMAGES "")
foreach(image ${_kuis_original_images})
  get_filename_component(image_name ${image} NAME)
  list(APPEND KUIS_IMAGES ${KUIS_EMBED_IMAGE_DIR}/${image_name})
endforeach()
find_program(KUIS_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH DOC "Debian's python3, with Pillow")
add_custom_command(OUTPUT ${KUIS_IMAGES}
  COMMAND ${KUIS_HOST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/squeeze_pictures.py ${KUIS_ASSET_DIR}/images ${KUIS_EMBED_IMAGE_DIR}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/squeeze_pictures.py ${_kuis_original_images}
  COMMENT "Recompressing the pictures for the browser build"
  VERBATIM)

# What the first screen shows (the title, its top bar, the quit dialog it opens) is built in;
# every other picture comes after the first frame, in one file the page fetches with the music
# (pictures.pack, written once the build's check has passed), so that the first frame waits for
# the code alone. A picture drawn before the file is there is left out until it comes.
set(KUIS_WEB_FIRST_PICTURES title_emblem quit music_on music_off CACHE STRING
    "The pictures built into the browser build's code (the first screen's); the others come later")
set(KUIS_LATE_IMAGES "")
foreach(image ${KUIS_IMAGES})
  get_filename_component(image_name ${image} NAME_WE)
  if(NOT image_name IN_LIST KUIS_WEB_FIRST_PICTURES)
    list(APPEND KUIS_LATE_IMAGES ${image})
  endif()
endforeach()
set(KUIS_WEB_PICTURES_PACK ${CMAKE_CURRENT_BINARY_DIR}/generated/pictures.pack)
set(KUIS_WEB_PICTURES_HEADER ${CMAKE_CURRENT_BINARY_DIR}/generated/web_late_pictures.h)
add_custom_command(OUTPUT ${KUIS_WEB_PICTURES_PACK} ${KUIS_WEB_PICTURES_HEADER}
  COMMAND ${KUIS_HOST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/pack_pictures.py ${KUIS_WEB_PICTURES_PACK}
          ${KUIS_WEB_PICTURES_HEADER} ${KUIS_LATE_IMAGES}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/pack_pictures.py ${KUIS_LATE_IMAGES}
  COMMENT "Packing the pictures the first screen does not show"
  VERBATIM)
