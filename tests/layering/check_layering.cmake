# Shows that the layer rules of cmake/Layering.cmake catch what they must:
# runs the configure-time check on small fixture trees (one wrong include
# each), configures a fixture project to show that a violation stops the
# configure, builds a fixture project of real layer libraries to show that
# the compiler refuses an upward include in every spelling, and checks that
# the real source tree is clean.
#   cmake -DSOURCE=<source root> -DWORK=<scratch folder> -P check_layering.cmake
include(${SOURCE}/cmake/Layering.cmake)

# One fixture tree per case: the files (path|contents) and the text the
# report must contain ("" for a tree that must pass).
set(case_names allowed_downward app_below lower_includes_higher same_rank os_outside_platform platform_knows_engine)
set(allowed_downward_files "base/Log.h|#include <string>" "render/Draw.cpp|#include \"base/Log.h\"\n#include \"script/Reader.h\"" "script/Reader.h|#include \"platform/Files.h\"" "platform/Files.h|#include <unistd.h>\n#include \"base/Log.h\"")
set(allowed_downward_expect "")
set(app_below_files "base/Log.h|#include \"app/DemoSystem.h\"")
set(app_below_expect "base/ (rank 0) may not include app/")
set(lower_includes_higher_files "render/Font.cpp|#include \"democore/DemoClock.h\"")
set(lower_includes_higher_expect "render/ (rank 4) may not include democore/")
set(same_rank_files "scenes/Title.cpp|#include \"demogui/GUIManager.h\"")
set(same_rank_expect "scenes/ (rank 6) may not include demogui/")
set(os_outside_platform_files "demomath/Random.cpp|#include <SDL2/SDL.h>")
set(os_outside_platform_expect "only platform/ talks to the operating system")
set(platform_knows_engine_files "platform/Window.cpp|#include \"render/GLView.h\"")
set(platform_knows_engine_expect "platform/ (rank 1) may not include render/")

set(failures)
foreach(name IN LISTS case_names)
    set(root ${WORK}/${name})
    file(REMOVE_RECURSE ${root})
    foreach(entry IN LISTS ${name}_files)
        string(FIND "${entry}" "|" bar)
        string(SUBSTRING "${entry}" 0 ${bar} path)
        math(EXPR start "${bar} + 1")
        string(SUBSTRING "${entry}" ${start} -1 text)
        string(REPLACE "\\n" "\n" text "${text}")
        file(WRITE ${root}/${path} "${text}\n")
    endforeach()
    velmora_layering_violations(${root} bad)
    set(expect "${${name}_expect}")
    if(expect STREQUAL "")
        if(bad)
            list(APPEND failures "${name}: expected no violation, got: ${bad}")
        endif()
    else()
        string(FIND "${bad}" "${expect}" found)
        if(found EQUAL -1)
            list(APPEND failures "${name}: expected \"${expect}\", got: \"${bad}\"")
        endif()
    endif()
endforeach()

# A project whose lower layer includes a higher one does not configure.
set(project ${WORK}/project)
file(REMOVE_RECURSE ${project})
file(WRITE ${project}/base/Log.h "#include \"app/main.h\"\n")
file(WRITE ${project}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(layering_fixture NONE)\n"
    "include(${SOURCE}/cmake/Layering.cmake)\nvelmora_check_layering()\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${project}/build
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "Layering violated")
    list(APPEND failures "configure of a violating project: exit ${rc}, output: ${err}")
endif()

# The compiler enforces the layers: a fixture project built with the real
# velmora_add_layer (no configure-time check), where render/ links base/ and
# scenes/ links render/. An include that runs up fails the compile however
# it is written; the downward ones build.
set(layered ${WORK}/layered)
file(REMOVE_RECURSE ${layered})
function(write_guarded path folder text)
    string(TOUPPER ${folder} upper)
    file(WRITE ${layered}/${path}
        "#pragma once\n#ifndef VELMORA_SEES_${upper}\n#error \"${folder}/ is not visible here\"\n#endif\n${text}\n")
endfunction()
write_guarded(base/Log.h base "inline int logLevel() { return 1; }")
write_guarded(render/Draw.h render "#include \"base/Log.h\"\nint draw();")
write_guarded(scenes/Scene.h scenes "#include \"render/Draw.h\"\nint scene();")
file(WRITE ${layered}/base/Log.cpp "#include \"base/Log.h\"\nint logCount() { return logLevel(); }\n")
file(WRITE ${layered}/scenes/Scene.cpp "#include \"scenes/Scene.h\"\nint scene() { return draw() + logLevel(); }\n")
file(WRITE ${layered}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(layered_fixture CXX)\n"
    "include(${SOURCE}/cmake/Layering.cmake)\n"
    "foreach(folder base render scenes)\n    velmora_add_layer(\${folder})\nendforeach()\n"
    "target_link_libraries(velmora_render PUBLIC velmora_base)\n"
    "target_link_libraries(velmora_scenes PUBLIC velmora_render)\n"
    "velmora_gl_off_limits(velmora_scenes)\n")
# render/Draw.cpp per case: its extra include, and the text the failed build
# must show ("" for one that must build).
set(draw_cases downward upward_quoted upward_angled upward_relative)
set(downward_include "#include \"base/Log.h\"")
set(downward_expect "")
set(upward_quoted_include "#include \"scenes/Scene.h\"")
set(upward_quoted_expect "scenes/Scene.h")
set(upward_angled_include "#include <scenes/Scene.h>")
set(upward_angled_expect "scenes/Scene.h")
set(upward_relative_include "#include \"../scenes/Scene.h\"")
set(upward_relative_expect "scenes/ is not visible here")
file(WRITE ${layered}/render/Draw.cpp "#include \"render/Draw.h\"\nint draw() { return logLevel(); }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${layered} -B ${layered}/build
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    list(APPEND failures "configure of the layered fixture: exit ${rc}: ${err}")
else()
    set(layered_configured TRUE)
    foreach(name IN LISTS draw_cases)
        file(WRITE ${layered}/render/Draw.cpp
            "#include \"render/Draw.h\"\n${${name}_include}\nint draw() { return logLevel(); }\n")
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${layered}/build
            RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
        set(expect "${${name}_expect}")
        if(expect STREQUAL "")
            if(NOT rc EQUAL 0)
                list(APPEND failures "${name}: expected the fixture to build, got exit ${rc}: ${out}${err}")
            endif()
        else()
            string(FIND "${out}${err}" "${expect}" found)
            if(rc EQUAL 0 OR found EQUAL -1)
                list(APPEND failures "${name}: expected a failed build naming \"${expect}\", got exit ${rc}: ${out}${err}")
            endif()
        endif()
    endforeach()
endif()

# OpenGL's headers: render/ may include them; scenes/ (given
# velmora_gl_off_limits) may not, neither in its own file nor through a
# header of render/. Per case: the extra line of render/Draw.cpp, of
# render/Draw.h and of scenes/Scene.cpp, and the text the failed build must
# show ("" for one that builds).
set(gl_cases gl_in_render gl_in_upper gl_through_header)
set(gl_in_render_draw "#include <GL/gl.h>")
set(gl_in_render_expect "")
set(gl_in_upper_scene "#include <GL/gl.h>")
set(gl_in_upper_expect "OpenGL is called only in render/")
set(gl_through_header_header "#include <GL/glew.h>")
set(gl_through_header_expect "OpenGL is called only in render/")
if(layered_configured)
    foreach(name IN LISTS gl_cases)
        set(in_draw "${${name}_draw}")
        set(in_header "${${name}_header}")
        set(in_scene "${${name}_scene}")
        write_guarded(render/Draw.h render "#include \"base/Log.h\"\n${in_header}\nint draw();")
        file(WRITE ${layered}/render/Draw.cpp "#include \"render/Draw.h\"\n${in_draw}\nint draw() { return logLevel(); }\n")
        file(WRITE ${layered}/scenes/Scene.cpp
            "#include \"scenes/Scene.h\"\n${in_scene}\nint scene() { return draw() + logLevel(); }\n")
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${layered}/build
            RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
        set(expect "${${name}_expect}")
        string(FIND "${out}${err}" "${expect}" found)
        if(expect STREQUAL "" AND NOT rc EQUAL 0)
            list(APPEND failures "${name}: expected the fixture to build, got exit ${rc}: ${out}${err}")
        elseif(NOT expect STREQUAL "" AND (rc EQUAL 0 OR found EQUAL -1))
            list(APPEND failures "${name}: expected a failed build naming \"${expect}\", got exit ${rc}: ${out}${err}")
        endif()
    endforeach()
endif()

# A layer header without its guard stops the configure, naming the header.
file(WRITE ${layered}/render/Loose.h "#pragma once\nint loose();\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${layered} -B ${layered}/build-loose
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "render/Loose.h")
    list(APPEND failures "header without its guard: exit ${rc}, output: ${err}")
endif()

# The real tree keeps the rules.
velmora_layering_violations(${SOURCE} bad)
if(bad)
    list(APPEND failures "source tree: ${bad}")
endif()

if(failures)
    string(REPLACE ";" "\n  " msg "${failures}")
    message(FATAL_ERROR "layering check:\n  ${msg}")
endif()
message(STATUS "layering check: every fixture case reported or built as expected, source tree clean")
