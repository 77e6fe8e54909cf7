# Precompiled headers (off unless asked for): each library and test program
# parses the standard library's most used headers (and the test programs
# googletest's) once, instead of once per source file. Measured from scratch
# it saved about a sixth of the compile time (docs/architecture.md, "The
# build"); it stays off because GCC writes a different precompiled header at
# each build, so ccache misses every object that uses one it did not itself
# restore (and caches them only with CCACHE_SLOPPINESS=pch_defines,time_macros),
# and because it lets a file that forgets an #include compile.
option(VELMORA_PCH "Precompile the standard library's most used headers and googletest's" OFF)

set(VELMORA_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory>
    <optional> <sstream> <string> <string_view> <utility> <vector>)

# velmora_precompile(target [TESTS]): TESTS adds googletest's header.
function(velmora_precompile target)
    if(NOT VELMORA_PCH)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 arg "TESTS" "" "")
    set(headers ${VELMORA_PCH_HEADERS})
    if(arg_TESTS)
        list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
