# The engine's layers as libraries. Who may include whom (the rank table, the
# operating system only in platform/, OpenGL only in render/) is checked by
# tests/layering/check_layering.py, run as the test unit.layering; the build
# itself only declares the libraries and their links.

# One static library per layer folder, velmora_<folder>, built from the
# folder's .cpp files (entry points main*.cpp excluded). Every library's
# include path is the source root, so a header is named "folder/X.h"
# everywhere.
#
# The sources are found by a CONFIGURE_DEPENDS glob: adding or removing a
# .cpp file is noticed by the next build (CMake lists the folders again before
# building, a few milliseconds, and configures again only when the list
# changed), so adding a file is writing it in its folder and building. The
# contents of the sources are no input of the configure step.
function(velmora_add_layer folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main[^/]*\\.cpp$")
    add_library(velmora_${folder} STATIC ${sources})
    target_include_directories(velmora_${folder} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Writes the layers' declared links, "folder: linked folders..." one line per
# layer, to file, for the layering check: an include of another layer must be
# backed by a link, and no library may link one ranked above it.
function(velmora_write_layer_links file)
    set(content "")
    foreach(folder IN LISTS ARGN)
        get_target_property(links velmora_${folder} LINK_LIBRARIES)
        set(deps "")
        foreach(link IN LISTS links)
            if(link MATCHES "^velmora_(.+)$")
                string(APPEND deps " ${CMAKE_MATCH_1}")
            endif()
        endforeach()
        string(APPEND content "${folder}:${deps}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
endfunction()
