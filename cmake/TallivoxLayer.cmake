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

function(tallivox_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TALLIVOX_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()
