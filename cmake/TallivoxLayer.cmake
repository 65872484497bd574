# One static library per layer. Layers below the user interface get a guard include folder that turns any
# Qt Widgets or Qt Gui header into a build error, so that a wrong include cannot slip in.
function(tallivox_layer name)
    cmake_parse_arguments(LAYER "CORE" "" "LINK" ${ARGN})
    # A layer is its folder: every source and header in it (headers too, so that moc sees header-only classes).
    file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h")
    if(NOT files)
        # A layer whose code has yet to come still passes its dependencies on.
        add_library(tallivox_${name} INTERFACE)
        target_link_libraries(tallivox_${name} INTERFACE ${LAYER_LINK})
        return()
    endif()
    add_library(tallivox_${name} STATIC ${files})
    tallivox_rerun_automoc_when_files_change(tallivox_${name} "${files}")
    target_include_directories(tallivox_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(tallivox_${name} PUBLIC ${LAYER_LINK})
    tallivox_warnings(tallivox_${name})
    if(LAYER_CORE)
        target_include_directories(tallivox_${name} BEFORE PRIVATE "${PROJECT_SOURCE_DIR}/cmake/core-layer-guard")
    endif()
endfunction()

function(tallivox_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TALLIVOX_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# Under Ninja, automoc re-runs only when a header it has already seen changes, so a Q_OBJECT header added to a
# folder would stay without its moc code in an incremental build. When the folder's files change, the target's
# automoc time stamp goes, which makes the next build run automoc again.
function(tallivox_rerun_automoc_when_files_change target files)
    set(manifest "${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt")
    string(JOIN "\n" listing ${files})
    set(previous "")
    if(EXISTS "${manifest}")
        file(READ "${manifest}" previous)
    endif()
    if(NOT listing STREQUAL previous)
        file(WRITE "${manifest}" "${listing}")
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    endif()
endfunction()
