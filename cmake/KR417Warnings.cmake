# Our own sources build clean under the framework's recommended warnings, as errors.
function(kr417_strict_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
        -Woverloaded-virtual -Wreorder -Wunused-parameter -Wno-ignored-qualifiers -Werror)
endfunction()
