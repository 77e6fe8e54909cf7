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
