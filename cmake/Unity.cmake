# Batched compilation ("unity build"): a library or test program compiles its
# .cpp files in batches, each batch one generated file that includes a few of
# them, so the headers they share (the standard library, OpenGL, googletest)
# are parsed once per batch instead of once per file. From scratch this is
# the bulk of the build's cost.
#
# CMake's own UNITY_BUILD names the sources by absolute path, so a clone in
# another folder would miss every cached object; these batches include their
# sources by a path relative to the batch file (the build tree inside the
# clone), and ccache with CCACHE_BASEDIR at the clone shares them between
# clones. A batch holds the next VELMORA_UNITY_BATCH files in name order:
# adding or removing a file recompiles the batches from its place onwards.
#
# The sources of a batch share one translation unit: file-local helpers
# (anonymous namespaces, static functions) must have names unique within
# their library or test program.
option(VELMORA_UNITY "Compile libraries and test programs in batches of files (OFF: one object per file, quicker to rebuild after editing one file)" ON)
set(VELMORA_UNITY_BATCH 8 CACHE STRING "Files per batch of a batched compile")

# Compiles the .cpp sources of target in batches (nothing when VELMORA_UNITY
# is off or the target has fewer than two).
function(velmora_unity target)
    if(NOT VELMORA_UNITY)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$")
            if(NOT IS_ABSOLUTE "${source}")
                set(source "${source_dir}/${source}")
            endif()
            list(APPEND files "${source}")
        endif()
    endforeach()
    list(LENGTH files count)
    if(count LESS 2)
        return()
    endif()
    list(SORT files)
    set(dir ${CMAKE_BINARY_DIR}/unity/${target})
    set(batches)
    set(content "")
    set(in_batch 0)
    set(index 0)
    foreach(file IN LISTS files)
        file(RELATIVE_PATH rel ${dir} ${file})
        string(APPEND content "#include \"${rel}\"\n")
        math(EXPR in_batch "${in_batch} + 1")
        if(in_batch EQUAL VELMORA_UNITY_BATCH)
            # Written only when changed, so a configure alone recompiles nothing.
            file(CONFIGURE OUTPUT ${dir}/batch${index}.cpp CONTENT "${content}" @ONLY)
            list(APPEND batches ${dir}/batch${index}.cpp)
            math(EXPR index "${index} + 1")
            set(content "")
            set(in_batch 0)
        endif()
    endforeach()
    if(in_batch GREATER 0)
        file(CONFIGURE OUTPUT ${dir}/batch${index}.cpp CONTENT "${content}" @ONLY)
        list(APPEND batches ${dir}/batch${index}.cpp)
    endif()
    # The originals stay listed (editors see them) but are compiled through
    # their batch.
    set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batches})
    # GCC takes the included sources for headers and would warn of every
    # class deriving from a file-local one (googletest's fixtures): in a
    # batch they are the translation unit itself, as they are unbatched.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
endfunction()
