# The library a phone host loads (liblasertap.so): the engine and the game whole, the services
# with no window system, drawing through OpenGL ES, the phone host (src/app/phone) and the bridge
# to the Java VM that loads it (src/platform/jni). Nothing of SDL or the desktop hosts.

set(LASERTAP_HOST_GAME_CLASS "org/lasertap/game/GameLibrary" CACHE STRING
    "Class path of the phone host's class whose native methods call into the game")
set(LASERTAP_HOST_AUDIO_CLASS "org/lasertap/game/GameAudio" CACHE STRING
    "Class path of the phone host's class whose static methods play the game's sounds")

file(GLOB_RECURSE PHONE_SOURCES CONFIGURE_DEPENDS
    src/platform/jni/*.cpp src/platform/phone/*.cpp src/app/phone/*.cpp)
add_library(lasertap SHARED ${PHONE_SOURCES})
set_target_properties(lasertap_engine lasertap_game lasertap_host lasertap_host_bridge
    PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The game after what depends on it, so it is listed (whole) once.
target_link_libraries(lasertap PRIVATE lasertap_host lasertap_gles lasertap_game)
if(ANDROID)
    # The tool chain's own jni.h; the VM is the phone's.
else()
    target_link_libraries(lasertap PRIVATE JNI::JNI)
endif()
set_property(TARGET lasertap PROPERTY LINK_LIBRARY_OVERRIDE
    "WHOLE_ARCHIVE,lasertap_game,lasertap_engine")
target_include_directories(lasertap PUBLIC src)
target_compile_definitions(lasertap PRIVATE
    LASERTAP_HOST_ACTIVITY_CLASS="${LASERTAP_HOST_ACTIVITY_CLASS}"
    LASERTAP_HOST_GAME_CLASS="${LASERTAP_HOST_GAME_CLASS}"
    LASERTAP_HOST_AUDIO_CLASS="${LASERTAP_HOST_AUDIO_CLASS}")
