#pragma once

#include "editor/refresh/LcdMessage.h"
#include "state/PresetBrowser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EditHistory;
class SoundState;

// The panel's preset commands: the PRESETS menu's choices, the two arrows and save-as with its
// dialogs. A load is one undo step; what happened shows on the LCD.
class PresetCommands
{
public:
    // Dialogs open over the owner and end quietly when it is gone.
    PresetCommands (SoundState& sound, EditHistory& history, juce::Component& owner, LcdMessage& lcd);

    // What a preset choice from the PRESETS menu does; the menu keeps the files as they were listed.
    void menuChosen (const PresetBrowser::Menu& menu, int result);
    void stepPreset (int direction);
    void loadPresetFile (const juce::File& file);
    void savePresetAs();

    PresetBrowser& browser() noexcept { return presets; }
    const juce::String& presetName() const noexcept { return presets.presetName; }

private:
    void confirmPresetOverwrite (const juce::File& chosen);
    void savePresetTo (const juce::File& chosen);

    EditHistory& history;
    juce::Component& owner;
    LcdMessage& lcd;
    PresetBrowser presets;
    std::unique_ptr<juce::FileChooser> presetChooser;
};
