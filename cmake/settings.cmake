# The compiler settings of every build: the desktop's (the top
# CMakeLists.txt, whose options RING_WERROR, RING_SANITIZE, RING_FUZZ and
# RING_HARDEN they follow) and the browser's (web/CMakeLists.txt).

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)

# The rest is the native programs' alone: the WebAssembly ones are built by
# emscripten's own clang and linker, with the flags web/CMakeLists.txt adds.
if(EMSCRIPTEN)
  return()
endif()

# No build folder in the programs or their debugging information, so that
# one commit built anywhere gives the same bytes (the source folder's map
# last: it wins for a build folder inside it).
add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=. -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
# GCC 12's basic-block vectoriser drops the rounding of a float that goes
# back into double arithmetic (seen at -O2): the geometry must round.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-tree-slp-vectorize)
endif()
if(RING_WERROR)
  add_compile_options(-Werror)
endif()
if(RING_SANITIZE OR RING_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(RING_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# Each function and object in a section of its own, so that the linker drops
# what nothing calls (code of the libraries that the tools use and the
# programs do not): 12 KB off each program. Not under the sanitizers, which
# keep their instrumented globals by rules of their own.
if(NOT RING_SANITIZE AND NOT RING_FUZZ)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
endif()
# The sanitizers replace the functions that fortify checks, so those builds
# go without it; fortify needs an optimised build.
if(RING_HARDEN)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong)
  if(NOT (RING_SANITIZE OR RING_FUZZ))
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
