# Initial cache of the build that makes the Debian package (cmake -C packaging/deb.cmake): the
# program alone, without its tests and benchmarks, compiled with Debian's build flags where
# dpkg-dev gives them.
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(BUILD_TESTING OFF CACHE BOOL "")
set(LUMIRETT_BENCH OFF CACHE BOOL "")

find_program(LUMIRETT_DPKG_BUILDFLAGS dpkg-buildflags)
if(LUMIRETT_DPKG_BUILDFLAGS)
    # Run from the source tree, whose path the flags map to "." in the debugging data.
    get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${LUMIRETT_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${source_dir}
            OUTPUT_VARIABLE flags_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    set(CMAKE_CXX_FLAGS "${flags_CPPFLAGS} ${flags_CXXFLAGS}" CACHE STRING "")
    set(CMAKE_EXE_LINKER_FLAGS "${flags_LDFLAGS}" CACHE STRING "")
endif()
