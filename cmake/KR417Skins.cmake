# The editor's artwork: kr417-skin-painter paints the skin pictures (at 1x and 2x) from the same control
# tables the editor uses, and the build embeds them with the two fonts from Debian's packages.
set(KR417_LABEL_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf")
set(KR417_LCD_FONT "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf")
set(KR417_READOUT_FONT "/usr/share/fonts/truetype/dseg/DSEG14Classic-Regular.ttf")
foreach(font IN ITEMS ${KR417_LABEL_FONT} ${KR417_LCD_FONT} ${KR417_READOUT_FONT})
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "Missing font ${font}: install fonts-dejavu-core, fonts-dotgothic16 and fonts-dseg")
    endif()
endforeach()

set(KR417_PAINTER_SOURCES
    tools/skin-painter/Main.cpp
    tools/skin-painter/SkinPictures.cpp
    tools/skin-painter/SkinPalette.cpp
    tools/skin-painter/PrintedLabels.cpp
    tools/skin-painter/ControlArt.cpp
    tools/skin-painter/CapArt.cpp
    tools/skin-painter/KnobArt.cpp
    tools/skin-painter/PanelPainter.cpp
    tools/skin-painter/SwitchSlot.cpp
    tools/skin-painter/PanelHeader.cpp
    tools/skin-painter/SynthSections.cpp
    tools/skin-painter/LowerPanel.cpp
    tools/skin-painter/KeyboardArt.cpp
    tools/skin-painter/SmallStrips.cpp
    tools/skin-painter/StepViewArt.cpp
    tools/skin-painter/AppIcon.cpp
    tools/skin-painter/PictureCanvas.cpp
    source/editor/skin/PackedPicture.cpp)
# A build may take the painter another build of the same sources made, instead of building its
# own: the sanitizer builds use the main build's, as the pictures come out the same.
set(KR417_SKIN_PAINTER "" CACHE FILEPATH "A built kr417-skin-painter to use instead of building one")
if(KR417_SKIN_PAINTER)
    set(KR417_PAINTER "${KR417_SKIN_PAINTER}")
else()
    juce_add_console_app(kr417-skin-painter PRODUCT_NAME "kr417-skin-painter")
    target_sources(kr417-skin-painter PRIVATE ${KR417_PAINTER_SOURCES})
    set_source_files_properties(${KR417_PAINTER_SOURCES} PROPERTIES COMPILE_OPTIONS
        "-Wall;-Wextra;-Wshadow;-Wconversion;-Wsign-conversion;-Wnon-virtual-dtor;-Woverloaded-virtual;-Werror")
    target_include_directories(kr417-skin-painter PRIVATE ${CMAKE_SOURCE_DIR}/source)
    target_compile_definitions(kr417-skin-painter PRIVATE JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0)
    target_link_libraries(kr417-skin-painter PRIVATE
        juce::juce_graphics
        juce::juce_recommended_config_flags)
    set_target_properties(kr417-skin-painter PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    set(KR417_PAINTER kr417-skin-painter)
endif()

set(KR417_SKIN_DIR "${CMAKE_BINARY_DIR}/skins")
set(KR417_SKIN_FILES
    mc202_base.png mc202_lit.png mc202_fader_caps.png mc202_switch_caps.png mc202_knobs.png
    bassboy_base.png bassboy_lit.png bassboy_section_layer.png bassboy_caps.png bassboy_knobs.png
    tb303_base.png tb303_lit.png tb303_plain.png tb303_knobs.png poly_badges.png mode_faces.png
    mc202_steps.png bassboy_steps.png tb303_steps.png)
# Each picture also at twice the pixels, for panels shown above 100 %.
list(TRANSFORM KR417_SKIN_FILES REPLACE "\\.png$" "@2x.png" OUTPUT_VARIABLE KR417_SHARP_SKIN_FILES)
list(APPEND KR417_SKIN_FILES ${KR417_SHARP_SKIN_FILES})
list(TRANSFORM KR417_SKIN_FILES PREPEND "${KR417_SKIN_DIR}/" OUTPUT_VARIABLE KR417_SKIN_PATHS)

file(MAKE_DIRECTORY "${KR417_SKIN_DIR}")
add_custom_command(OUTPUT ${KR417_SKIN_PATHS}
    COMMAND ${KR417_PAINTER} "${KR417_SKIN_DIR}" "${KR417_LABEL_FONT}"
    DEPENDS ${KR417_PAINTER}
    COMMENT "Painting the editor skins"
    VERBATIM)

# The editor embeds the pictures packed: they open several times faster than from the PNGs.
set(KR417_PACKED_SKIN_DIR "${CMAKE_BINARY_DIR}/skins-packed")
list(TRANSFORM KR417_SKIN_FILES REPLACE "\\.png$" ".pack" OUTPUT_VARIABLE KR417_PACKED_SKIN_FILES)
list(TRANSFORM KR417_PACKED_SKIN_FILES PREPEND "${KR417_PACKED_SKIN_DIR}/" OUTPUT_VARIABLE KR417_PACKED_SKIN_PATHS)
# juce_add_binary_data wants its inputs to exist when configuring; the packing replaces these
# placeholders on the first build.
file(MAKE_DIRECTORY "${KR417_PACKED_SKIN_DIR}")
foreach(picture IN LISTS KR417_PACKED_SKIN_PATHS)
    if(NOT EXISTS "${picture}")
        file(TOUCH "${picture}")
    endif()
endforeach()
add_custom_command(OUTPUT ${KR417_PACKED_SKIN_PATHS}
    COMMAND ${KR417_PAINTER} --pack "${KR417_PACKED_SKIN_DIR}" ${KR417_SKIN_PATHS}
    DEPENDS ${KR417_PAINTER} ${KR417_SKIN_PATHS}
    COMMENT "Packing the editor skins"
    VERBATIM)

juce_add_binary_data(KR417EditorAssets
    HEADER_NAME EditorAssets.h
    NAMESPACE kr417_assets
    SOURCES ${KR417_PACKED_SKIN_PATHS} "${KR417_LCD_FONT}" "${KR417_READOUT_FONT}")
# The framework's rule only watches its list of inputs, not their content.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_KR417EditorAssets/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${KR417_PACKED_SKIN_PATHS})
target_link_libraries(KR417 PRIVATE KR417EditorAssets)

# The application's icon for the desktop's menus, painted by the same tool; ./kr417 install puts
# it into the hicolor theme.
set(KR417_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
set(KR417_ICON_PATHS
    "${KR417_ICON_DIR}/kr417-squelchforge-48.png"
    "${KR417_ICON_DIR}/kr417-squelchforge-128.png"
    "${KR417_ICON_DIR}/kr417-squelchforge-256.png")
add_custom_command(OUTPUT ${KR417_ICON_PATHS}
    COMMAND ${KR417_PAINTER} --icons "${KR417_ICON_DIR}" "${KR417_LABEL_FONT}"
    DEPENDS ${KR417_PAINTER}
    COMMENT "Painting the application icon"
    VERBATIM)
add_custom_target(kr417_app_icons ALL DEPENDS ${KR417_ICON_PATHS})
