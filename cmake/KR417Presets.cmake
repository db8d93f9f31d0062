# The factory presets: the preset files in assets/presets are zipped (deflate, entries at the
# archive root, in file-name order) and embedded in the plug-in. kr417-preset-builder rebuilds
# those files from the recipes in assets/presets/recipes; kr417-preset-meter measures them.
find_program(KR417_ZIP zip REQUIRED)

set(KR417_PRESET_DIR "${CMAKE_SOURCE_DIR}/assets/presets")
set(KR417_PRESET_ARCHIVE "${CMAKE_BINARY_DIR}/presets/FactoryPresets.zip")
file(GLOB KR417_FACTORY_PRESETS CONFIGURE_DEPENDS "${KR417_PRESET_DIR}/*.kr417preset")
list(SORT KR417_FACTORY_PRESETS)
set(KR417_ZIP_COMMAND "${KR417_ZIP}" -q -X -D -j "${KR417_PRESET_ARCHIVE}" ${KR417_FACTORY_PRESETS})

# juce_add_binary_data wants its input to exist when configuring; the build keeps it fresh.
if(NOT EXISTS "${KR417_PRESET_ARCHIVE}")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/presets")
    execute_process(COMMAND ${KR417_ZIP_COMMAND} RESULT_VARIABLE kr417_zip_result)
    if(NOT kr417_zip_result EQUAL 0)
        message(FATAL_ERROR "Could not zip the factory presets (zip exited with ${kr417_zip_result})")
    endif()
endif()

add_custom_command(OUTPUT "${KR417_PRESET_ARCHIVE}"
    COMMAND "${CMAKE_COMMAND}" -E rm -f "${KR417_PRESET_ARCHIVE}"
    COMMAND ${KR417_ZIP_COMMAND}
    DEPENDS ${KR417_FACTORY_PRESETS}
    COMMENT "Zipping the factory presets"
    VERBATIM)

juce_add_binary_data(KR417FactoryPresets
    HEADER_NAME FactoryPresetArchive.h
    NAMESPACE kr417_factory
    SOURCES "${KR417_PRESET_ARCHIVE}")
# The framework's rule only watches its list of inputs, not their content.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_KR417FactoryPresets/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS "${KR417_PRESET_ARCHIVE}")
target_link_libraries(KR417 PRIVATE KR417FactoryPresets)

# Recipe reading and loop measuring, shared by the two tools and the tests. The loops are played
# by the render tool's host (tools/render), which is added later; target names resolve at generate time.
add_library(kr417_preset_tools STATIC
    tools/presets/PresetRecipe.cpp
    tools/presets/LoopMeter.cpp)
target_include_directories(kr417_preset_tools PUBLIC
    "${CMAKE_SOURCE_DIR}/tools"
    $<TARGET_PROPERTY:KR417,INCLUDE_DIRECTORIES>)
target_compile_definitions(kr417_preset_tools PUBLIC $<TARGET_PROPERTY:KR417,COMPILE_DEFINITIONS>)
target_link_libraries(kr417_preset_tools PUBLIC KR417 kr417_render_host)
kr417_strict_warnings(kr417_preset_tools)

add_executable(kr417-preset-builder tools/presets/PresetBuilderMain.cpp)
target_link_libraries(kr417-preset-builder PRIVATE kr417_preset_tools)
kr417_strict_warnings(kr417-preset-builder)

add_executable(kr417-preset-meter tools/presets/PresetMeterMain.cpp)
target_link_libraries(kr417-preset-meter PRIVATE kr417_preset_tools)
kr417_strict_warnings(kr417-preset-meter)
