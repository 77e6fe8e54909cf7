# Who may include whom. The engine is a stack of layers; a folder may include
# its own headers and those of folders ranked below it, never one ranked the
# same or higher (folders of one rank are neighbours that know nothing of
# each other). platform/ is the only code that talks to SDL2, GTK,
# libsndfile, X11 or POSIX. Checked at configure time so that a stray include
# breaks the build, not a review.
#
#   7  app                         entry points, main loop, capture, wiring
#   6  scenes  demogui  poemdisk   what the productions show
#   5  democore                    productions, timeline, clock and music, sync
#   4  render                      OpenGL resources and drawing
#   3  script                      the script reader and parameter values
#   2  demomath  musicanalysis     values, curves, splines; a song's beats and sections
#   1  platform                    the operating-system seam
#   0  base                        log, debug text, key codes, settings, tokeniser
set(VELMORA_LAYER_RANKS
    base=0 platform=1 demomath=2 musicanalysis=2 script=3 render=4 democore=5
    scenes=6 demogui=6 poemdisk=6 app=7)

# Headers only platform/ may include.
set(VELMORA_OS_HEADERS "SDL|gtk/|gdk/|glib|sndfile|unistd\\.h|dirent\\.h|sys/|pthread\\.h|fcntl\\.h|X11/|GL/glx")

# The rank of folder in out (empty when the folder is not a layer).
function(velmora_layer_rank folder out)
    set(rank "")
    foreach(entry IN LISTS VELMORA_LAYER_RANKS)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 name)
        if(name STREQUAL folder)
            list(GET pair 1 rank)
        endif()
    endforeach()
    set(${out} "${rank}" PARENT_SCOPE)
endfunction()

# The folders of the rank table, lowest first.
function(velmora_layer_folders out)
    set(folders)
    foreach(entry IN LISTS VELMORA_LAYER_RANKS)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 name)
        list(APPEND folders ${name})
    endforeach()
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Scans the layer folders under root and sets out to one line per include
# that breaks the rules (empty when none). Usable in script mode (cmake -P),
# so tests can run it on a fixture tree.
function(velmora_layering_violations root out)
    velmora_layer_folders(folders)
    string(REPLACE ";" "|" folder_alt "${folders}")
    set(bad)
    foreach(dir IN LISTS folders)
        velmora_layer_rank(${dir} own_rank)
        file(GLOB_RECURSE files ${root}/${dir}/*.h ${root}/${dir}/*.hpp ${root}/${dir}/*.cpp)
        foreach(f IN LISTS files)
            file(RELATIVE_PATH rel ${root} ${f})
            file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
            foreach(line IN LISTS lines)
                if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(${folder_alt})/")
                    set(target ${CMAKE_MATCH_1})
                    if(NOT target STREQUAL dir)
                        velmora_layer_rank(${target} target_rank)
                        if(NOT target_rank LESS own_rank)
                            list(APPEND bad "${rel}: ${dir}/ (rank ${own_rank}) may not include ${target}/ (rank ${target_rank}): ${line}")
                        endif()
                    endif()
                elseif(NOT dir STREQUAL "platform" AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](${VELMORA_OS_HEADERS})")
                    list(APPEND bad "${rel}: only platform/ talks to the operating system: ${line}")
                endif()
            endforeach()
        endforeach()
    endforeach()
    set(${out} "${bad}" PARENT_SCOPE)
endfunction()

# Configure-time check of the source tree: stops the configure on a violation
# and re-runs whenever a source file changes.
function(velmora_check_layering)
    velmora_layering_violations(${CMAKE_SOURCE_DIR} bad)
    if(bad)
        string(REPLACE ";" "\n  " msg "${bad}")
        message(FATAL_ERROR "Layering violated (see cmake/Layering.cmake):\n  ${msg}")
    endif()
    velmora_layer_folders(folders)
    foreach(dir IN LISTS folders)
        file(GLOB_RECURSE watched CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${watched})
    endforeach()
endfunction()

# The macro a layer's headers require: defined (PUBLIC) by the layer's own
# library, so it reaches exactly the libraries that link it.
function(velmora_layer_macro folder out)
    string(TOUPPER "${folder}" upper)
    set(${out} "VELMORA_SEES_${upper}" PARENT_SCOPE)
endfunction()

# One static library per layer folder, velmora_<folder>, built from its .cpp
# files (entry points main*.cpp excluded). The compiler enforces the layers
# in two ways:
#  - the library's include path holds only a tree generated in the build
#    folder, <build>/layers/<folder>/<folder>/*.h, linked to the folder's own
#    headers; a layer sees another one's headers only by linking its library
#    (target_link_libraries), so "scenes/X.h" or <scenes/X.h> from a layer
#    that does not link velmora_scenes is not found;
#  - every header starts with a guard that stops the compile unless the
#    layer's macro (VELMORA_SEES_<FOLDER>) is defined, which only the layer's
#    library and those linking it are; this also catches "../scenes/X.h",
#    which the compiler resolves beside the including file.
# The configure stops when a header lacks its guard.
function(velmora_add_layer folder)
    set(source_root ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_root}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main[^/]*\\.cpp$")
    velmora_layer_macro(${folder} macro)
    set(tree ${CMAKE_CURRENT_BINARY_DIR}/layers/${folder})
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree}/${folder})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${source_root}/${folder}
         ${source_root}/${folder}/*.h ${source_root}/${folder}/*.hpp)
    set(unguarded)
    foreach(header IN LISTS headers)
        file(STRINGS ${source_root}/${folder}/${header} guard REGEX "^#ifndef ${macro}$" LIMIT_COUNT 1)
        if(NOT guard)
            list(APPEND unguarded "${folder}/${header}")
        endif()
        get_filename_component(dir ${tree}/${folder}/${header} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(CREATE_LINK ${source_root}/${folder}/${header} ${tree}/${folder}/${header} SYMBOLIC)
    endforeach()
    if(unguarded)
        string(REPLACE ";" "\n  " msg "${unguarded}")
        message(FATAL_ERROR "Layer headers without their guard (put these three lines right after #pragma once):\n"
            "  #ifndef ${macro}\n  #error \"${folder}/ is not visible here: link velmora_${folder}, and include only layers below\"\n  #endif\n"
            "missing in:\n  ${msg}")
    endif()
    if(sources)
        add_library(velmora_${folder} STATIC ${sources})
        target_include_directories(velmora_${folder} PUBLIC ${tree})
        target_compile_definitions(velmora_${folder} PUBLIC ${macro}=1)
    else()
        # A layer of headers only.
        add_library(velmora_${folder} INTERFACE)
        target_include_directories(velmora_${folder} INTERFACE ${tree})
        target_compile_definitions(velmora_${folder} INTERFACE ${macro}=1)
    endif()
endfunction()

# The layers above render/ draw through render/'s operations and call no
# OpenGL themselves: their include path starts with a folder of stand-in
# OpenGL headers (cmake/gl-off-limits/GL/), each of which stops the compile
# with that reason, so #include <GL/…> fails there whether it is written in
# the layer's own file or reached through a header. render/'s headers name
# OpenGL's types through render/GLTypes.h, not OpenGL's header.
function(velmora_gl_off_limits target)
    target_include_directories(${target} BEFORE PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gl-off-limits)
endfunction()
