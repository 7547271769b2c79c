# The web build's dependencies (emscripten). scripts/web.sh builds SDL2 and SDL2_mixer from
# Debian's sources into BABYGAME_WEB_PREFIX, links the system's header-only libraries into its
# include folder (never the whole of /usr/include, whose C library is not emscripten's), and
# unpacks SQLite's amalgamation and Dear ImGui's sources into BABYGAME_WEB_SOURCES. The targets
# here carry the native build's names, so src/ links the same way on both.
set(BABYGAME_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed SDL2, SDL2_mixer and the header links")
set(BABYGAME_WEB_SOURCES "" CACHE PATH "Where scripts/web.sh unpacked sqlite3.c and Dear ImGui")
if(NOT BABYGAME_WEB_PREFIX OR NOT BABYGAME_WEB_SOURCES)
  message(FATAL_ERROR "the web build is configured by scripts/web.sh (BABYGAME_WEB_PREFIX, BABYGAME_WEB_SOURCES)")
endif()
find_package(Threads REQUIRED)
# The game's faults are C++ exceptions caught at fault boundaries: WebAssembly's own exception
# handling keeps them working (emscripten's default turns every throw into an abort).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Its clang 14 has C++20 coroutines only in libc++'s experimental header (core/base/StdCompat.h).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

function(babygame_header_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${BABYGAME_WEB_PREFIX}/include)
  target_compile_definitions(${target} INTERFACE ${ARGN})
endfunction()
babygame_header_library(nlohmann_json::nlohmann_json)
babygame_header_library(glm::glm)
babygame_header_library(fmt::fmt FMT_HEADER_ONLY)
babygame_header_library(CLI11::CLI11)
set(TWEENY_INCLUDE ${BABYGAME_WEB_PREFIX}/include)
# SHA-256 is the game's own on the web (libcrypto would add 1.4 MB of wasm for one digest).
add_library(OpenSSL::Crypto INTERFACE IMPORTED GLOBAL)

# SQLite from its amalgamation. The browser's file system has one process and no shared memory
# mapping: the store's WAL mode falls back to a rollback journal there.
add_library(babygame_web_sqlite STATIC ${BABYGAME_WEB_SOURCES}/sqlite/sqlite3.c)
target_include_directories(babygame_web_sqlite SYSTEM PUBLIC ${BABYGAME_WEB_SOURCES}/sqlite)
target_compile_definitions(babygame_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                                       SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
add_library(SQLite::SQLite3 ALIAS babygame_web_sqlite)

if(BABYGAME_DESKTOP)
  find_package(SDL2 2.26 CONFIG REQUIRED)
  find_package(SDL2_mixer 2.6 CONFIG REQUIRED)
  if(NOT TARGET SDL2_mixer::SDL2_mixer)
    add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer::SDL2_mixer-static)
  endif()
  set(imgui ${BABYGAME_WEB_SOURCES}/imgui)
  add_library(babygame_web_imgui STATIC ${imgui}/imgui.cpp ${imgui}/imgui_draw.cpp ${imgui}/imgui_tables.cpp
                                        ${imgui}/imgui_widgets.cpp)
  target_include_directories(babygame_web_imgui SYSTEM PUBLIC ${imgui} ${imgui}/backends)
  add_library(PkgConfig::IMGUI ALIAS babygame_web_imgui)
  set(IMGUI_BACKENDS_DIR ${imgui}/backends)
  # WebGL 2 is GLES 3: emscripten's own headers and library stand in for epoxy and libGLESv2.
  add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
  add_library(PkgConfig::GLESV2 INTERFACE IMPORTED GLOBAL)
  # stb's image reader and writer, whose implementations Debian ships in a library.
  file(WRITE ${CMAKE_BINARY_DIR}/stb_image_impl.c
       "#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image.h>\n#include <stb_image_write.h>\n")
  add_library(babygame_web_stb STATIC ${CMAKE_BINARY_DIR}/stb_image_impl.c)
  target_include_directories(babygame_web_stb SYSTEM PUBLIC ${BABYGAME_WEB_PREFIX}/include/stb)
  add_library(PkgConfig::STB ALIAS babygame_web_stb)
  # The interface font is packed beside the content at /fonts (scripts/web.sh's page build).
  find_file(BABYGAME_UI_FONT_FILE Quicksand-Bold.ttf PATHS /usr/share/fonts/truetype/quicksand REQUIRED
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set(BABYGAME_UI_FONT /fonts/Quicksand-Bold.ttf)
endif()
