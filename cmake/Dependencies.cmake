# Every third-party library comes from a Debian package (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

# Start-up: every shared library a program loads is mapped and its symbols
# looked up through all the others before main runs; the linker drops the
# ones nothing uses and optimises the symbol tables it writes.
add_link_options(LINKER:-O1,--as-needed)

find_package(Lua 5.4 EXACT REQUIRED)
add_library(vex_dep_lua INTERFACE)
target_include_directories(vex_dep_lua SYSTEM INTERFACE ${LUA_INCLUDE_DIR})
target_link_libraries(vex_dep_lua INTERFACE ${LUA_LIBRARIES})

pkg_check_modules(VEXBULLET REQUIRED IMPORTED_TARGET bullet)
add_library(vex_dep_bullet INTERFACE)
target_link_libraries(vex_dep_bullet INTERFACE PkgConfig::VEXBULLET)

find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache DebugUtils)
  find_library(RECAST_${lib}_LIB ${lib} REQUIRED)
endforeach()
add_library(vex_dep_recast INTERFACE)
target_include_directories(vex_dep_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(vex_dep_recast INTERFACE ${RECAST_DetourCrowd_LIB} ${RECAST_Detour_LIB}
  ${RECAST_Recast_LIB} ${RECAST_DetourTileCache_LIB} ${RECAST_DebugUtils_LIB})

pkg_check_modules(VEXHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(vex_dep_httplib INTERFACE)
target_link_libraries(vex_dep_httplib INTERFACE PkgConfig::VEXHTTPLIB Threads::Threads)

# PostgreSQL's client library: the stats service's shared store.
pkg_check_modules(VEXPQ REQUIRED IMPORTED_TARGET libpq)
add_library(vex_dep_pq INTERFACE)
target_link_libraries(vex_dep_pq INTERFACE PkgConfig::VEXPQ)

find_library(IMGUI_LIB imgui REQUIRED)
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
add_library(vex_dep_imgui INTERFACE)
target_include_directories(vex_dep_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
target_link_libraries(vex_dep_imgui INTERFACE ${IMGUI_LIB} SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})

if(VEX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
