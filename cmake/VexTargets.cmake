# Helpers shared by every folder's CMakeLists.

# Warnings for our own code; errors unless a developer opts out locally.
option(VEX_WERROR "Treat warnings in our own code as errors" ON)
function(vex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wno-missing-field-initializers $<$<BOOL:${VEX_WERROR}>:-Werror>
    # GCC 12 reports std::string copies as overlapping at -O3 (a known false positive).
    -Wno-restrict)
  if(VEX_SANITIZE)
    # GCC 12 reports false positives in the standard library under the sanitizers.
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow
      -Wno-array-bounds -Wno-stringop-overread -Wno-null-dereference)
  endif()
endfunction()

# vex_library(NAME SOURCES... DEPS ...): a static library of one source folder.
# Component types register themselves from static initialisers, so programs and
# tests link these libraries whole (see vex_link_whole).
# Every such library is recorded, so vex_link_game can link them all.
function(vex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vex_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY VEX_LIBRARIES ${name})
endfunction()

# Link libraries so that no self-registering object file is dropped.
function(vex_link_whole target)
  foreach(lib ${ARGN})
    # Raw flags rather than the WHOLE_ARCHIVE feature: the same library may also
    # arrive as an ordinary dependency of another one, which the feature forbids.
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive ${lib})
  endforeach()
endfunction()

# Links every platform library and the game library whole: what the game
# program has (every component type registered).
function(vex_link_game target)
  get_property(libs GLOBAL PROPERTY VEX_LIBRARIES)
  vex_link_whole(${target} ${libs})
endfunction()

# vex_test(NAME [GAME] SOURCES... LIBS ... DEPS ...): a GoogleTest program
# registered with CTest. GAME links the whole game as the program has it;
# LIBS are linked whole, DEPS as usual.
function(vex_test name)
  cmake_parse_arguments(ARG "GAME" "" "SOURCES;LIBS;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GAME)
    vex_link_game(${name})
  endif()
  vex_link_whole(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vex_test_main GTest::gtest GTest::gmock)
  vex_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VEXMOOR_ASSETS_DIR=${PROJECT_SOURCE_DIR}/assets")
endfunction()
