# Our own code builds warning-free; third-party headers come in as SYSTEM includes.
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O2/-O3 (GCC bug 105329),
# so that one warning stays a warning instead of failing optimised builds.
# The clang fuzz build only instruments the code; g++ is the compiler whose warnings gate it.
function(embervale_warnings target)
  if(EMBERVALE_FUZZ)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
endfunction()
