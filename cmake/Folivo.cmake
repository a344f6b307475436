# Shared build settings of every Folivo target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(FOLIVO_CCACHE ccache)
if(FOLIVO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${FOLIVO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${FOLIVO_CCACHE})
endif()

# Debug sections are written compressed: a full build with its tests and
# benchmarks statically links the libraries into many binaries, and
# uncompressed debug information made up most of its disk use.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

if(FOLIVO_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FOLIVO_BUILD_FUZZ needs clang (libFuzzer); scripts/fuzz configures it")
  endif()
  # Every library carries the fuzzer's coverage hooks and both sanitizers;
  # only the fuzz targets link libFuzzer's main (fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(FOLIVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# folivo_defaults(<target>): warnings and the repository-rooted
# include path.
function(folivo_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(FOLIVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# folivo_sources(<var> <dir> [EXCLUDE <regex>...]): every .cpp below <dir>.
function(folivo_sources out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${pattern}")
  endforeach()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
