# The web build's libraries: SDL2, Bullet and SQLite built with Emscripten from Debian's sources,
# and the header-only ones copied from Debian's packages, all by scripts/build-web.sh into one
# folder. Each gets the target name the desktop build finds it under, so no folder's
# CMakeLists.txt knows which build it is in.
set(BUSLANE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "The libraries built for the web")
if(NOT EXISTS "${BUSLANE_WEB_DEPS}/.done")
  message(FATAL_ERROR "No web libraries in ${BUSLANE_WEB_DEPS}: build with scripts/build-web.sh")
endif()
set(web_include "${BUSLANE_WEB_DEPS}/include")
set(web_headers "${BUSLANE_WEB_DEPS}/header-only")
set(web_lib "${BUSLANE_WEB_DEPS}/lib")

function(web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDE)
    target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDE})
  endif()
  if(ARG_LIBS)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  if(ARG_DEFINES)
    target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
  endif()
  if(ARG_LINK)
    target_link_options(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

web_library(fmt::fmt INCLUDE ${web_headers} DEFINES FMT_HEADER_ONLY)
web_library(glm::glm INCLUDE ${web_headers})
web_library(tomlplusplus::tomlplusplus INCLUDE ${web_headers})
web_library(CLI11::CLI11 INCLUDE ${web_headers})
web_library(nlohmann_json::nlohmann_json INCLUDE ${web_headers})
web_library(SQLite::SQLite3 INCLUDE ${web_include} LIBS ${web_lib}/libsqlite3.a)
web_library(PkgConfig::BULLET INCLUDE ${web_include}/bullet
            LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
web_library(SDL2::SDL2 INCLUDE ${web_include}/SDL2 ${web_include} LIBS ${web_lib}/libSDL2.a)
# WebGL 2 is OpenGL ES 3 with the browser as the driver.
web_library(PkgConfig::EPOXY LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# No threads in a page built without pthreads: the web seams run everything on the main thread.
web_library(Threads::Threads)
# Requests go through the browser's fetch (platform/net/http_fetch.cpp).
web_library(CURL::libcurl LINK -sFETCH=1)
# stb is included as <stb/...>, as from /usr/include on the desktop.
include_directories(SYSTEM ${web_headers})
# What Emscripten's own standard library lacks (web/include: <coroutine>, std::bit_cast), found
# before it.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/include)
