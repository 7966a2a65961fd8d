# The web build: the engine and the game as on the desktop, the browser's services
# (src/platform/web) and the page's host (src/app/web), linked by emscripten into
# laser-tap.{js,wasm} beside our own page, which fetches the game's files itself (site/assets).
# tools/web.sh configures and builds it.

set(LASERTAP_WEB_SOURCES "" CACHE PATH
    "Folder holding the unpacked Debian sources of tinyxml2 and zlib (tools/web/fetch-sources.sh)")
foreach(library tinyxml2 zlib)
    if(NOT IS_DIRECTORY "${LASERTAP_WEB_SOURCES}/${library}")
        message(FATAL_ERROR "No ${library} sources under LASERTAP_WEB_SOURCES "
            "('${LASERTAP_WEB_SOURCES}'): run tools/web/fetch-sources.sh and pass its folder")
    endif()
endforeach()

# The same XML and inflate libraries the desktop links, compiled from Debian's sources.
set(ZLIB_DIR ${LASERTAP_WEB_SOURCES}/zlib)
add_library(web_zlib STATIC
    ${ZLIB_DIR}/adler32.c ${ZLIB_DIR}/crc32.c ${ZLIB_DIR}/inffast.c ${ZLIB_DIR}/inflate.c
    ${ZLIB_DIR}/inftrees.c ${ZLIB_DIR}/zutil.c)
target_include_directories(web_zlib SYSTEM PUBLIC ${ZLIB_DIR})
target_compile_options(web_zlib PRIVATE -w)
add_library(web_tinyxml2 STATIC ${LASERTAP_WEB_SOURCES}/tinyxml2/tinyxml2.cpp)
target_include_directories(web_tinyxml2 SYSTEM PUBLIC ${LASERTAP_WEB_SOURCES}/tinyxml2)
target_compile_options(web_tinyxml2 PRIVATE -w)

# Header-only Debian packages (stb, nlohmann-json): their own folders only, never the host's
# whole /usr/include, whose C library headers are not emscripten's.
set(WEB_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(header stb/stb_image.h stb/stb_truetype.h nlohmann/json.hpp)
    find_path(found_${header} ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT found_${header})
        message(FATAL_ERROR "/usr/include/${header} is missing: tools/install-deps.sh installs it")
    endif()
endforeach()
file(CREATE_LINK /usr/include/stb ${WEB_HEADERS}/stb SYMBOLIC)
file(CREATE_LINK /usr/include/nlohmann ${WEB_HEADERS}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WEB_HEADERS})

file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS
    src/platform/web/*.cpp src/platform/gles/*.cpp src/platform/decode/*.cpp
    src/platform/particles/*.cpp
    src/platform/files/bounded_file.cpp src/platform/files/asset_reader.cpp
    src/platform/files/picture_header.cpp src/platform/pictures/*.cpp)
add_library(lasertap_web_platform STATIC ${WEB_PLATFORM_SOURCES})
target_include_directories(lasertap_web_platform SYSTEM PUBLIC ${WEB_HEADERS})
target_link_libraries(lasertap_web_platform PUBLIC lasertap_engine web_tinyxml2 web_zlib)
# EM_ASM's $0, $1 are emscripten's own syntax for the JavaScript's arguments.
target_compile_options(lasertap_web_platform PRIVATE -Wno-dollar-in-identifier-extension)

# The host: the page's loop and input (src/app/web) on what every host shares (src/app/host).
add_subdirectory(src/app/host)
file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
add_executable(laser-tap ${WEB_APP_SOURCES})
target_link_libraries(laser-tap PRIVATE lasertap_host lasertap_web_platform)
target_compile_options(laser-tap PRIVATE -Wno-dollar-in-identifier-extension)
# The folder that is served: the page and the program, nothing of the build.
set_target_properties(laser-tap PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
set(WEB_PAGE ${CMAKE_SOURCE_DIR}/src/app/web/page)
target_link_options(laser-tap PRIVATE
    # The page's thread, or the game's worker (page/game_side.js).
    -sENVIRONMENT=web,worker
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sEXPORTED_FUNCTIONS=_main,_malloc,_laser_tap_state,_laser_tap_frame_stats,_laser_tap_measure,_laser_tap_drawn,_laser_tap_back,_laser_tap_mouse,_laser_tap_touch,_laser_tap_key,_laser_tap_visibility,_laser_tap_viewport,_laser_tap_storage_answer
    -sEXPORTED_RUNTIME_METHODS=ccall
    # The page's loader writes the files into the file system as they arrive.
    -sFORCE_FILESYSTEM=1)

# The game's files, each compressed on its own for the page (site/assets), and their table.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(ASSET_INDEX ${CMAKE_BINARY_DIR}/asset-index.json)
add_custom_command(OUTPUT ${ASSET_INDEX}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/pack-assets.py
        ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/site ${ASSET_INDEX}
    DEPENDS ${ASSET_FILES} ${CMAKE_SOURCE_DIR}/tools/web/pack-assets.py
    COMMENT "Compressing the game's files for the page"
    VERBATIM)
add_custom_target(web_assets DEPENDS ${ASSET_INDEX})

# The page around the program: index.html with its loader and the files' table, the icons, the
# manifest and the service worker, and gzip copies of the program.
file(GLOB PAGE_FILES CONFIGURE_DEPENDS ${WEB_PAGE}/*)
add_custom_target(web_page ALL
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/make-page.py
        ${WEB_PAGE} $<TARGET_FILE_DIR:laser-tap> ${ASSET_INDEX}
    DEPENDS laser-tap web_assets ${PAGE_FILES} ${CMAKE_SOURCE_DIR}/tools/web/make-page.py
    COMMENT "Making the page"
    VERBATIM)
