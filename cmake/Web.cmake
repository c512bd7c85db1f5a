# The browser build (emcmake cmake -DINK_WEB_DEPS=<prefix>): the same engine and game, built with
# emscripten against the libraries scripts/web builds from Debian's sources into INK_WEB_DEPS.
# Where a platform differs, a folder's web/ subfolder holds the page's side of a seam: web/x.cpp
# stands in for x.cpp (see ink_module), behind the same header. No tests, tools or benchmarks:
# the browser tests drive the page itself (web/tests).
set(INK_WEB_POSTERS "" CACHE PATH "Folder of the clips' posters (CRC-SIZE.rgba), preloaded at /posters")
set(INK_WEB_DEPS "" CACHE PATH "Install prefix of the web builds of box2d, SDL2, freetype and SDL2_ttf")
if(NOT EXISTS "${INK_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "INK_WEB_DEPS (${INK_WEB_DEPS}) holds no web build of SDL2: run scripts/web")
endif()

# Exceptions are caught (a broken save or script is reported, not an abort).
# Coroutines hand over with tail calls (which every current browser runs).
set(ink_web_flags -sDISABLE_EXCEPTION_CATCHING=0 -mtail-call)
# The C++ library's coroutines are its experimental ones (web/compat/include/coroutine).
add_compile_options(${ink_web_flags} -Wno-deprecated-experimental-coroutine -include ${PROJECT_SOURCE_DIR}/web/compat/float_charconv.h
                    -isystem ${PROJECT_SOURCE_DIR}/web/compat/include)
add_link_options(${ink_web_flags})

function(ink_web_static name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${INK_WEB_DEPS}/lib/${lib})
  target_include_directories(${name} INTERFACE ${INK_WEB_DEPS}/include ${ARGN})
endfunction()
ink_web_static(box2d::box2d libbox2d.a)
ink_web_static(SDL2::SDL2 libSDL2.a ${INK_WEB_DEPS}/include/SDL2)
ink_web_static(ink_web_freetype libfreetype.a)
ink_web_static(SDL2_ttf::SDL2_ttf libSDL2_ttf.a ${INK_WEB_DEPS}/include/SDL2)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE SDL2::SDL2 ink_web_freetype)

# Header-only libraries come from the machine's Debian packages, each folder alone: the host's
# /usr/include as a whole would bring the host's C library headers.
set(ink_web_headers ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${ink_web_headers})
foreach(dir nlohmann glm CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/web")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${ink_web_headers}/${dir} SYMBOLIC)
endforeach()
add_library(ink_web_headers INTERFACE)
target_include_directories(ink_web_headers SYSTEM INTERFACE ${ink_web_headers})
add_library(nlohmann_json::nlohmann_json ALIAS ink_web_headers)
add_library(glm::glm ALIAS ink_web_headers)
add_library(CLI11::CLI11 ALIAS ink_web_headers)

# What the desktop takes from pkg-config: the page has it built in (GL, OpenAL) or does without
# it behind a seam (EGL, fontconfig, libsndfile, libcurl, cpp-httplib, FFmpeg).
foreach(name EGL GLES FONTCONFIG SNDFILE CURL HTTPLIB AV OPENAL)
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
endforeach()
target_link_libraries(PkgConfig::GLES INTERFACE ink_web_headers)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

include(cmake/InkModule.cmake)
add_subdirectory(src)

# The page: inkcart.js and inkcart.wasm, the content preloaded into inkcart.data at /content, the
# font at /fonts, the clips' posters at /posters, and web/index.html beside them.
set(ink_web_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set_target_properties(inkcart PROPERTIES SUFFIX .js)
target_link_options(inkcart PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -lidbfs.js
  -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${ink_web_font}@/fonts/wqy-microhei.ttc")
if(INK_WEB_POSTERS)
  target_link_options(inkcart PRIVATE "SHELL:--preload-file ${INK_WEB_POSTERS}@/posters")
endif()
# A changed content file or poster packs inkcart.data again.
file(GLOB_RECURSE ink_web_packed CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
if(INK_WEB_POSTERS)
  file(GLOB ink_web_posters CONFIGURE_DEPENDS ${INK_WEB_POSTERS}/*.rgba)
  list(APPEND ink_web_packed ${ink_web_posters})
endif()
set_property(TARGET inkcart APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js
                                                        ${ink_web_packed})
