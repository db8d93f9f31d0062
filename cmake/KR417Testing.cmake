include(GoogleTest)

# Every test process gets a throwaway HOME inside the build tree, so no test can touch the
# user's real documents folder.
set(KR417_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")

# A test executable labelled "unit" runs in-process and needs none of the plug-in bundles, so the
# sanitizer builds can build and run only these (the target kr417_unit_tests). Tests that read a
# built bundle say so with READS_BUNDLES and are labelled "bundles". Tests built on the framework
# say so with FRAMEWORK and share its precompiled headers.
function(kr417_add_test_executable target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "READS_BUNDLES;FRAMEWORK" "" "")
    add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
    kr417_strict_warnings(${target})
    target_compile_options(${target} PRIVATE -Wno-conversion -Wno-sign-conversion)
    if(arg_FRAMEWORK)
        kr417_precompile_framework_headers(${target} <gtest/gtest.h>)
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
