# Nearly every source of ours includes the framework's headers, and parsing them is most of its
# compile time; a target that uses them parses them once, into a precompiled header. Further
# headers (GoogleTest for the tests) can be added.
function(kr417_precompile_framework_headers target)
    target_precompile_headers(${target} PRIVATE
        <juce_audio_processors/juce_audio_processors.h>
        <juce_gui_basics/juce_gui_basics.h>
        <juce_dsp/juce_dsp.h>
        ${ARGN})
endfunction()
