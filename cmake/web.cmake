# The browser build (emcmake, Debian's emscripten). The libraries are the static
# ones scripts/build-web.sh makes from Debian's source packages, under
# VORTIGA_WEB_PREFIX; they stand behind the same target names as the native
# packages, so the rest of the build reads the same.
set(VORTIGA_WEB_PREFIX "$ENV{HOME}/.cache/vortiga/web/prefix" CACHE PATH
  "where scripts/build-web.sh installed the browser's libraries")
option(VORTIGA_WEB_HEADLESS "Build the windowless game for node (the dump comparison)" OFF)
set(VORTIGA_WEB_FONT "" CACHE FILEPATH "the font packed into the page (cut to the game's glyphs)")

set(VORTIGA_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(VORTIGA_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(VORTIGA_FUZZ OFF CACHE BOOL "" FORCE)
if(VORTIGA_WEB_HEADLESS)
  set(VORTIGA_BUILD_SDL OFF CACHE BOOL "" FORCE)
endif()

foreach(lib sqlite3 nettle box2d)
  if(NOT EXISTS "${VORTIGA_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "no ${lib} for the browser in ${VORTIGA_WEB_PREFIX}: run scripts/build-web.sh")
  endif()
endforeach()

function(vortiga_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    list(APPEND libs "${VORTIGA_WEB_PREFIX}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${VORTIGA_WEB_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

vortiga_web_library(box2d::box2d box2d)
vortiga_web_library(PkgConfig::SQLITE3 sqlite3)
vortiga_web_library(PkgConfig::NETTLE nettle)
vortiga_web_library(nlohmann_json::nlohmann_json)
# A page has no sockets: no HTTP client library in the browser. Nor does it take
# screenshots, whose PNG writer is the only user of zlib.
add_library(PkgConfig::CURL INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::ZLIB INTERFACE IMPORTED GLOBAL)
if(VORTIGA_BUILD_SDL)
  vortiga_web_library(PkgConfig::SDL2 SDL2)
  set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    "${VORTIGA_WEB_PREFIX}/include/SDL2")
  vortiga_web_library(PkgConfig::SDL2_IMAGE SDL2_image)
  vortiga_web_library(PkgConfig::SDL2_TTF SDL2_ttf freetype)
endif()

# What libc++ 13 lacks, supplied by platform/web: <coroutine> over the
# Coroutines TS header, std::bit_cast, and floating-point from_chars/to_chars.
# The headers of include/ defer to the library's own where it has them.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-std=c++20")
check_cxx_source_compiles("#include <coroutine>\nint main() { return 0; }" VORTIGA_HAS_COROUTINE)
check_cxx_source_compiles("#include <charconv>\nint main() { double d; char s[] = \"1\"; std::from_chars(s, s + 1, d); return 0; }"
  VORTIGA_HAS_FLOAT_CHARCONV)
unset(CMAKE_REQUIRED_FLAGS)
add_library(vortiga_web_compat INTERFACE)
target_include_directories(vortiga_web_compat SYSTEM INTERFACE "${CMAKE_SOURCE_DIR}/src/platform/web/include")
if(NOT VORTIGA_HAS_COROUTINE)
  target_compile_options(vortiga_web_compat INTERFACE -Wno-deprecated-experimental-coroutine)
endif()
if(NOT VORTIGA_HAS_FLOAT_CHARCONV)
  target_compile_options(vortiga_web_compat INTERFACE
    -include "${CMAKE_SOURCE_DIR}/src/platform/web/std_float_chars.h")
endif()

# The page's own code: what a browser gives instead of sockets, processes and
# a file system that lasts.
function(vortiga_web_sources)
  file(GLOB web_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp")
  target_sources(vortiga_platform PRIVATE ${web_sources})
  # Sockets and libcurl have no place in a page: its network time is
  # BrowserNetworkTime's.
  get_target_property(sources vortiga_platform SOURCES)
  list(FILTER sources EXCLUDE REGEX "/src/platform/services/socket_[^/]*\\.cpp$")
  set_target_properties(vortiga_platform PROPERTIES SOURCES "${sources}")
endfunction()

# The link of the game: the window version as a page, or the windowless one
# for node with the real file system (so its command line is the native one).
function(vortiga_web_executable target)
  set(flags -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=0
    -sERROR_ON_UNDEFINED_SYMBOLS=1)
  if(VORTIGA_WEB_HEADLESS)
    list(APPEND flags -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME vortiga-headless SUFFIX ".js")
  else()
    # SDL's audio needs two functions of the runtime ($autoResumeAudioContext
    # and $dynCall, listed in a file since make would eat the dollars), or the
    # page throws when sound starts. SDL's renderer uses no WebGL extension:
    # none is turned on (each is a wait on the GPU process before the first
    # picture).
    list(APPEND flags -sENVIRONMENT=web "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/web/library_funcs.json"
      -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -lidbfs.js "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','UTF8ToString']"
      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/vortiga_page.js"
      "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/art@/assets/art"
      "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/locale@/assets/locale")
    if(VORTIGA_WEB_FONT)
      list(APPEND flags "SHELL:--preload-file ${VORTIGA_WEB_FONT}@/assets/font.ttf")
    endif()
    set_target_properties(${target} PROPERTIES OUTPUT_NAME vortiga SUFFIX ".js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
      "${CMAKE_SOURCE_DIR}/src/platform/web/vortiga_page.js")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/src/platform/web/page/vortiga.html"
        "$<TARGET_FILE_DIR:${target}>/vortiga.html")
  endif()
  target_link_options(${target} PRIVATE ${flags})
endfunction()
