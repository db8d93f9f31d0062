include(GoogleTest)

# Every test process gets a throwaway HOME inside the build tree, so no test can touch the
# user's real documents folder.
set(KR417_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")

function(kr417_add_test_executable target)
    add_executable(${target} ${ARGN})
    kr417_strict_warnings(${target})
    target_compile_options(${target} PRIVATE -Wno-conversion -Wno-sign-conversion)
    gtest_discover_tests(${target}
        TEST_PREFIX "${target}."
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "HOME=${KR417_TEST_HOME}")
endfunction()
