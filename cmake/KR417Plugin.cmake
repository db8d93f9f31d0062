# The plug-in (Standalone, VST3, LV2) on Debian's JUCE 7.0.5.
find_package(JUCE 7.0.5 CONFIG REQUIRED)

juce_add_plugin(KR417
    PRODUCT_NAME "KR-417 Squelchforge"
    VERSION ${PROJECT_VERSION}
    COMPANY_NAME "Squelchforge Audio"
    COMPANY_EMAIL "dev@squelchforge.example"
    COMPANY_WEBSITE "https://squelchforge.example"
    BUNDLE_ID "example.squelchforge.kr417"
    PLUGIN_MANUFACTURER_CODE Sqfg
    PLUGIN_CODE K417
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    FORMATS Standalone VST3 LV2
    LV2URI "https://squelchforge.example/plugins/kr417")

foreach(format VST3 LV2)
    target_link_options(KR417_${format} PRIVATE "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/PluginExports.map")
    set_property(TARGET KR417_${format} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/PluginExports.map")
endforeach()

# The LV2 binary's entry point is ours (source/state/LV2StateGuard.cpp): it checks the host's
# state string before the framework decodes it, since the framework sizes a block from it
# unchecked. The framework's entry point is renamed where it is compiled and called from ours.
get_target_property(kr417_lv2_wrapper_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
list(FILTER kr417_lv2_wrapper_sources INCLUDE REGEX "juce_audio_plugin_client_LV2\\.cpp$")
set_source_files_properties(${kr417_lv2_wrapper_sources} PROPERTIES
    COMPILE_DEFINITIONS lv2_descriptor=kr417_framework_lv2_descriptor)
target_sources(KR417_LV2 PRIVATE source/state/LV2StateGuard.cpp)
set_source_files_properties(source/state/LV2StateGuard.cpp PROPERTIES COMPILE_OPTIONS
    "-Wall;-Wextra;-Wshadow;-Wconversion;-Wsign-conversion;-Wnon-virtual-dtor;-Woverloaded-virtual;-Werror")

# JUCE's LV2 helper writes choice values as normalised positions inside real ranges, the
# maintainer's mailbox as a relative IRI, and presets that name only a program number; correct
# the bundle's Turtle after each link (each preset gets its factory preset's whole state).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET KR417_LV2 POST_BUILD
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/lv2/correct_lv2_metadata.py"
        "$<TARGET_FILE_DIR:KR417_LV2>" "$<TARGET_FILE:kr417-lv2-preset-states>"
    VERBATIM)

# Debian's JUCE ignores LV2URI and falls back to a relative one; saved sessions need an
# absolute URI that never changes.
set(KR417_LV2_URI "https://squelchforge.example/plugins/kr417")

set(KR417_SOURCES
    source/engine/SynthEngine.cpp
    source/engine/BlockProcessing.cpp
    source/engine/NoteHandling.cpp
    source/engine/SequencerPlayback.cpp
    source/engine/SequencerMidiOutput.cpp
    source/engine/ParameterHandles.cpp
    source/engine/PatternExchange.cpp
    source/core/KR417Processor.cpp
    source/core/ParameterLayout.cpp
    source/core/ProcessorBlock.cpp
    source/core/HostTransport.cpp
    source/core/CurrentPatternNotes.cpp
    source/core/ProcessorState.cpp
    source/sequencer/PatternMidiFile.cpp
    source/state/PatternMidiExport.cpp
    source/state/StateFormat.cpp
    source/state/BoundedInput.cpp
    source/state/FrameworkBase64.cpp
    source/state/CheckedFileWriter.cpp
    source/state/PendingTemporaryFiles.cpp
    source/state/XmlShape.cpp
    source/state/PresetText.cpp
    source/state/FactoryArchive.cpp
    source/state/PresetLibrary.cpp
    source/state/PresetFolderListing.cpp
    source/state/RawFileNames.cpp
    source/state/PresetBrowser.cpp
    source/state/EditHistory.cpp
    source/dsp/EffectsChain.cpp
    source/editor/KR417Editor.cpp
    source/editor/KR417EditorMouse.cpp
    source/editor/KR417EditorView.cpp
    source/editor/PresetCommands.cpp
    source/editor/input/ComputerKeyboard.cpp
    source/editor/input/ControlReadout.cpp
    source/editor/input/FineControl.cpp
    source/editor/input/PanelControl.cpp
    source/editor/input/PanelKeyboard.cpp
    source/editor/input/PanelParameters.cpp
    source/editor/layout/PanelSizeSetting.cpp
    source/editor/paint/ViewPainter.cpp
    source/editor/refresh/DisplayTicks.cpp
    source/editor/refresh/PanelDamage.cpp
    source/editor/refresh/SequencerReadouts.cpp
    source/editor/skin/EmbeddedAssets.cpp
    source/editor/skin/ImageRegion.cpp
    source/editor/skin/PackedPicture.cpp
    source/editor/skin/PanelText.cpp
    source/editor/skin/PixelText.cpp
    source/editor/skin/SkinSet.cpp
    source/editor/skin/StandInGlyphs.cpp
    source/editor/steps/StepView.cpp
    source/plugin/PluginEntry.cpp
    source/app/AudioDeviceRecovery.cpp
    source/app/InternalClock.cpp
    source/app/StandaloneMenu.cpp
    source/app/SettingsFile.cpp
    source/app/StateFile.cpp
    source/app/jack/JackPosition.cpp)
target_sources(KR417 PRIVATE ${KR417_SOURCES})
set_source_files_properties(${KR417_SOURCES} PROPERTIES COMPILE_OPTIONS
    "-Wall;-Wextra;-Wshadow;-Wconversion;-Wsign-conversion;-Wnon-virtual-dtor;-Woverloaded-virtual;-Werror")

target_include_directories(KR417 PUBLIC ${CMAKE_SOURCE_DIR}/source)

# The framework's module sources set their own switches before its headers, so they build
# without the precompiled headers our sources share.
kr417_precompile_framework_headers(KR417)
file(GLOB kr417_framework_module_sources "${JUCE_MODULES_DIR}/*/*.cpp")
set_source_files_properties(${kr417_framework_module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

target_compile_definitions(KR417
    PUBLIC
        JucePlugin_LV2URI="${KR417_LV2_URI}"
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1)

# The standalone's JACK device type (the framework loads libjack at run time, when it looks for a
# server). Only the framework's audio device code reads the switch.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
    PROPERTIES COMPILE_DEFINITIONS JUCE_JACK=1)

target_link_libraries(KR417
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        kr417_dsp
        kr417_sequencer
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

include(KR417Presets)
include(KR417Skins)

# The standalone application: the framework's window and player, with the sequencer's own
# transport in the Options menu, and a JACK MIDI port and JACK's transport on a JACK device.
set(KR417_STANDALONE_SOURCES
    source/app/StandaloneApp.cpp
    source/app/StandaloneWindow.cpp
    source/app/DisplayCheck.cpp
    source/app/TransportBar.cpp
    source/app/QuitSignals.cpp
    source/app/jack/JackLibrary.cpp
    source/app/jack/JackMidiClient.cpp
    source/app/jack/JackLink.cpp)
target_sources(KR417_Standalone PRIVATE ${KR417_STANDALONE_SOURCES})
set_source_files_properties(${KR417_STANDALONE_SOURCES} PROPERTIES COMPILE_OPTIONS
    "-Wall;-Wextra;-Wshadow;-Wconversion;-Wsign-conversion;-Wnon-virtual-dtor;-Woverloaded-virtual;-Werror")
target_compile_definitions(KR417_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

# The factory presets' states for the LV2 bundle's presets (tools/lv2).
add_executable(kr417-lv2-preset-states tools/lv2/PresetStatesMain.cpp)
target_include_directories(kr417-lv2-preset-states PRIVATE $<TARGET_PROPERTY:KR417,INCLUDE_DIRECTORIES>)
target_compile_definitions(kr417-lv2-preset-states PRIVATE $<TARGET_PROPERTY:KR417,COMPILE_DEFINITIONS>)
target_link_libraries(kr417-lv2-preset-states PRIVATE KR417)
kr417_strict_warnings(kr417-lv2-preset-states)
add_dependencies(KR417_LV2 kr417-lv2-preset-states)
