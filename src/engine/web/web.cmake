# The browser build's page: tiletrio.html, .js, .wasm and .data (the assets the menu
# and level 1 need, downloaded behind the page's loading bar and mounted at /assets;
# scripts/web-split.mjs chose them, and packs the rest for after the first frame).
if(NOT TT_HOST_ASSETS)
  message(FATAL_ERROR "the browser build needs TT_HOST_ASSETS, the assets of a desktop build (scripts/web)")
endif()
set(TT_WEB_DIR ${CMAKE_SOURCE_DIR}/src/engine/web)
set_target_properties(tiletrio PROPERTIES SUFFIX ".html")
# SDL's audio calls two helpers only Emscripten's own SDL port would bring in; CMake
# mangles "$" in link options, so they go through a response file.
file(WRITE ${CMAKE_BINARY_DIR}/web-library-funcs.txt "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
target_link_options(tiletrio PRIVATE
  "@${CMAKE_BINARY_DIR}/web-library-funcs.txt"
  "SHELL:--shell-file ${TT_WEB_DIR}/shell.html"
  "SHELL:--js-library ${TT_WEB_DIR}/library_tiletrio.js"
  "SHELL:--pre-js ${TT_WEB_DIR}/pre.js"
  "SHELL:--pre-js ${TT_WEB_DIR}/page.js"
  "SHELL:--preload-file ${TT_HOST_ASSETS}@/assets"
  -lidbfs.js -lnodefs.js
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMINIFY_HTML=0
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=callMain
  -sMAX_WEBGL_VERSION=2)
set_property(TARGET tiletrio APPEND PROPERTY LINK_DEPENDS
  ${TT_WEB_DIR}/shell.html ${TT_WEB_DIR}/library_tiletrio.js ${TT_WEB_DIR}/pre.js
  ${TT_WEB_DIR}/page.js)
