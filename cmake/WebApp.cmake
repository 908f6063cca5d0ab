# The app as a web page, in ${CMAKE_BINARY_DIR}/web, ready for any static file host:
# kuis.js and kuis.wasm, the page, the manifest, the icons and the service worker.
set(KUIS_WEB_DIR ${CMAKE_BINARY_DIR}/web)
# The build's own tools (asset check, embedding) run under node at build time, on host paths.
# They run once a build and are never downloaded: linked for speed of the link, not for size
# (the app's -Oz link optimisation and wasm-opt cost a quarter of a minute each).
foreach(tool kuis_check_assets kuis_embed kuis_check_text_fit)
  if(TARGET ${tool})
    target_link_options(${tool} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                                       -sDISABLE_EXCEPTION_CATCHING=0 -O1)
  endif()
endforeach()

find_program(KUIS_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH DOC "Debian's python3, with Pillow")

target_sources(kuis_platform PRIVATE src/platform/web_loop.cpp src/platform/web_mirror.cpp)
# Only the page calls these: in the program itself, since nothing would pull them out of a library.
target_sources(kuis PRIVATE src/platform/web_exports.cpp)
# The fetched music is checked against the digest of the track the build checked, in place of a
# second reading by the reference Vorbis library: a source of the app itself, so that the
# library's reader in kuis_core is never pulled into the link.
set(_music_digest ${CMAKE_CURRENT_BINARY_DIR}/generated/web_music_digest.h)
add_custom_command(OUTPUT ${_music_digest}
  COMMAND ${CMAKE_COMMAND} -DMUSIC=${KUIS_WEB_MUSIC} -DOUT=${_music_digest} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebMusicDigest.cmake
  DEPENDS ${KUIS_WEB_MUSIC} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebMusicDigest.cmake
  COMMENT "Digest of the checked music"
  VERBATIM)
target_sources(kuis PRIVATE src/platform/web_track_check.cpp ${_music_digest})
target_sources(kuis_platform PRIVATE ${KUIS_WEB_PICTURES_HEADER})
set_target_properties(kuis PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${KUIS_WEB_DIR})
# SDL's audio resumes the context on the first tap with these (the browser's rule). A file,
# since a '$' does not survive the link command's quoting.
set(_library_funcs ${CMAKE_CURRENT_BINARY_DIR}/web_library_funcs.json)
file(WRITE ${_library_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(kuis PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # The app reads no files (its assets are built in, the music comes through memory): without
  # the file system's JavaScript, kuis.js is 40 % smaller.
  -sFILESYSTEM=0
  # Smaller than the default allocator (dlmalloc), and the app's heap is a few long-lived blocks
  # and per-frame strings; no errno for the page (nothing reads it); the browsers it runs in all
  # have TextDecoder; of the module's settings only those the page gives are read.
  -sMALLOC=emmalloc
  -sSUPPORT_ERRNO=0
  -sTEXTDECODER=2
  "-sINCOMING_MODULE_JS_API=[canvas,print,printErr,instantiateWasm,onAbort,onExit]"
  # The size optimiser run until it finds nothing more to take out.
  -sBINARYEN_EXTRA_PASSES=--converge
  # What each function costs: tools/wasm_size_map.py reads it (moved out of the served folder).
  --emit-symbol-map
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_library_funcs})

# The runtime's script as the link writes it keeps its long names: shorter ones, once per link.
find_program(KUIS_NODE node REQUIRED DOC "node, which runs the build's script minifier")
add_custom_command(TARGET kuis POST_BUILD
  COMMAND ${KUIS_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/minify_js.mjs --toplevel ${KUIS_WEB_DIR}/kuis.js
  VERBATIM)

add_custom_command(OUTPUT ${KUIS_WEB_DIR}/sw.js
  COMMAND ${KUIS_HOST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web_bundle.py ${CMAKE_CURRENT_SOURCE_DIR}/web ${KUIS_WEB_DIR}
          ${KUIS_WEB_MUSIC} ${KUIS_WEB_PICTURES_PACK}
  DEPENDS kuis ${KUIS_WEB_MUSIC} ${KUIS_WEB_PICTURES_PACK} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web_bundle.py ${CMAKE_CURRENT_SOURCE_DIR}/tools/minify_js.mjs
          ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_web_icons.py
          ${CMAKE_CURRENT_SOURCE_DIR}/tools/squeeze_pictures.py
          ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_artwork.py ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html
          ${CMAKE_CURRENT_SOURCE_DIR}/web/loading.js ${CMAKE_CURRENT_SOURCE_DIR}/web/offline.js ${CMAKE_CURRENT_SOURCE_DIR}/web/mirror.js
          ${CMAKE_CURRENT_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js
  COMMENT "Page, manifest, music, icons and service worker, each precompressed"
  VERBATIM)
add_custom_target(kuis_web ALL DEPENDS ${KUIS_WEB_DIR}/sw.js)
