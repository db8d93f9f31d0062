include(GoogleTest)

# Every test process gets a throwaway HOME inside the build tree, so no test can touch the
# user's real documents folder.
set(KR417_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")

# A test executable labelled "unit" runs in-process and needs none of the plug-in bundles, so the
# sanitizer builds can build and run only these (the target kr417_unit_tests). Tests that read a
# built bundle say so with READS_BUNDLES and are labelled "bundles". Tests built on the framework
# say so with FRAMEWORK and share one precompiled header of the framework and GoogleTest.
function(kr417_add_test_executable target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "READS_BUNDLES;FRAMEWORK" "" "")
    add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
    kr417_strict_warnings(${target})
    target_compile_options(${target} PRIVATE -Wno-conversion -Wno-sign-conversion)
    if(arg_FRAMEWORK)
        kr417_add_framework_test_header()
        target_precompile_headers(${target} REUSE_FROM kr417_framework_test_header)
    endif()
    if(arg_READS_BUNDLES)
        set(label bundles)
    else()
        set(label unit)
        set_property(GLOBAL APPEND PROPERTY KR417_UNIT_TEST_TARGETS ${target})
    endif()
    gtest_discover_tests(${target}
        TEST_PREFIX "${target}."
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "HOME=${KR417_TEST_HOME}" LABELS ${label})
endfunction()

# The precompiled header the framework's test programs share, built once by a target of its own
# with their flags: compiling it costs about as much as a dozen test sources, and each program
# compiling its own paid that once per program and build. The target is a program too, as the
# compiler takes a header only into code built the same way (position-independent executables).
function(kr417_add_framework_test_header)
    if(TARGET kr417_framework_test_header)
        return()
    endif()
    set(anchor "${CMAKE_BINARY_DIR}/kr417_framework_test_header.cpp")
    file(CONFIGURE OUTPUT "${anchor}" CONTENT "// Builds the test programs' shared precompiled header.\nint main() { return 0; }\n")
    add_executable(kr417_framework_test_header "${anchor}")
    kr417_strict_warnings(kr417_framework_test_header)
    target_compile_options(kr417_framework_test_header PRIVATE -Wno-conversion -Wno-sign-conversion)
    target_include_directories(kr417_framework_test_header PRIVATE $<TARGET_PROPERTY:KR417,INCLUDE_DIRECTORIES>)
    target_compile_definitions(kr417_framework_test_header PRIVATE $<TARGET_PROPERTY:KR417,COMPILE_DEFINITIONS>)
    target_link_libraries(kr417_framework_test_header PRIVATE KR417 GTest::gtest)
    kr417_precompile_framework_headers(kr417_framework_test_header <gtest/gtest.h>)
endfunction()
