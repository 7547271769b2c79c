# The game's page for the web build: babygame.html with its .js, .wasm and .data (the shipped
# content and the interface font, packed at /content and /fonts).
add_executable(babygame web_main.cpp)
target_link_libraries(babygame PRIVATE babygame_app babygame_platform_web)
set_target_properties(babygame PROPERTIES SUFFIX .html)
set(web ${PROJECT_SOURCE_DIR}/src/platform/web)
target_link_options(babygame PRIVATE
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  # Debian's emscripten crashes in its HTML minifier.
  -sMINIFY_HTML=0
  # The page's test interface calls the game through ccall (tests/web/).
  -sEXPORTED_RUNTIME_METHODS=ccall
  # SDL's audio code calls these from its own JavaScript, which the linker does not see.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library_functions.json
  "SHELL:--shell-file ${web}/shell.html"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content/game@/content"
  "SHELL:--preload-file ${BABYGAME_UI_FONT_FILE}@${BABYGAME_UI_FONT}")
set_property(TARGET babygame APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/library_functions.json)
