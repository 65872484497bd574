# tallivox_library(name [CORE] SOURCES ... [LINK ...] [PRIVATE_LINK ...]): one static library of the program, from
# the sources its folder lists. LINK is what its headers expose; a third-party library goes in PRIVATE_LINK of the one
# library that uses it. CORE libraries (below the user interface) get a guard include folder that turns any Qt Widgets
# or Qt Gui header into a build error, so that a wrong include cannot slip in.
function(tallivox_library name)
    cmake_parse_arguments(LIB "CORE" "" "SOURCES;LINK;PRIVATE_LINK" ${ARGN})
    add_library(${name} STATIC ${LIB_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${LIB_LINK} PRIVATE ${LIB_PRIVATE_LINK})
    tallivox_warnings(${name})
    if(LIB_CORE)
        target_include_directories(${name} BEFORE PRIVATE "${PROJECT_SOURCE_DIR}/cmake/core-layer-guard")
    endif()
endfunction()

# tallivox_program_plugin(target file_name): one of the program's plugins (made with qt_add_plugin), which the program
# loads on first use through ProgramPlugin. Built beside the program, as in a portable copy; installed in the
# install's plugin folder, where the program looks next. A plugin sees the plugin API and its own Qt modules only: no
# include root of the program's sources, and every symbol resolved at link time, so that including or calling a
# program library is a build error rather than a comment.
function(tallivox_program_plugin target file_name)
    target_link_libraries(${target} PRIVATE tallivox_plugin_api)
    # clang's sanitizer runtimes are linked into executables only, so a sanitized plugin keeps their symbols open.
    if(NOT (TALLIVOX_FUZZ OR (TALLIVOX_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")))
        target_link_options(${target} PRIVATE "LINKER:--no-undefined")
    endif()
    tallivox_warnings(${target})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${file_name}
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    install(TARGETS ${target} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/tallivox")
endfunction()

function(tallivox_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TALLIVOX_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# Under Ninja, CMake 3.25's automoc runs again only for headers it has already seen, so a Q_OBJECT class added to a
# target would stay without its moc code in an incremental build (a missing vtable at link time). When a target's
# source list changes, its automoc time stamp goes, which makes the next build run automoc again. Called once at the
# end of the top-level file, for every target under the given folder.
function(tallivox_rerun_automoc_when_sources_change folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(NOT automoc)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(manifest "${binary_dir}/${target}_sources.txt")
        string(JOIN "\n" listing ${sources})
        set(previous "")
        if(EXISTS "${manifest}")
            file(READ "${manifest}" previous)
        endif()
        if(NOT listing STREQUAL previous)
            file(WRITE "${manifest}" "${listing}")
            file(REMOVE "${binary_dir}/${target}_autogen/timestamp")
        endif()
    endforeach()
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        tallivox_rerun_automoc_when_sources_change("${subfolder}")
    endforeach()
endfunction()
