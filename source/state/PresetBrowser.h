#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class SoundState;

// What the editor's preset controls do (PRESETS menu, the two arrows, save-as), without any
// window. Each command returns the LCD text to show, empty for none; the editor only shows
// menus, dialogs and that text.
class PresetBrowser
{
public:
    static constexpr int saveItemId = 1;
    static constexpr int firstPresetItemId = 100;

    // The pop-up menu with the files it was built from, so a choice made later still refers
    // to the files as they were listed.
    struct Menu
    {
        juce::PopupMenu popup;
        juce::Array<juce::File> files;

        std::optional<juce::File> fileForResult (int result) const;
    };

    explicit PresetBrowser (SoundState& processorToDrive);
    // For tests and tools: a folder other than the user's.
    PresetBrowser (SoundState& processorToDrive, const juce::File& presetFolder);

    Menu buildMenu();
    // "NAME  UNREADABLE" for a file that holds no preset; "PRESET NOT FOUND" when it is gone.
    juce::String loadPresetFile (const juce::File& file);
    // -1 previous, +1 next; wraps at both ends, and steps past files that hold no preset.
    juce::String stepPreset (int direction);

    // Where the save dialog starts: "MyPatch.kr417preset" in the preset folder.
    juce::File saveDialogStartFile();
    // Saves the current sound to the chosen file with its extension made ".kr417preset".
    juce::String saveCurrentStateAs (const juce::File& chosen);

    // The file a save under the chosen name writes.
    static juce::File presetFileFor (const juce::File& chosen);
    // Whether that save would replace a file other than the one chosen, which the save dialog
    // therefore did not ask about: "Bass" chosen where "Bass.kr417preset" exists.
    static bool replacesAnotherFile (const juce::File& chosen);

    // After a host restored a state (restores: the processor's count of them), the name is
    // "HOST STATE": no preset name fits a sound the host brought.
    void followHostStates (int restores);

    // The name on the LCD; the editor starts with the default preset's name.
    juce::String presetName { "303 Subtle Acc" };

private:
    juce::File createdFolder() const;
    juce::String applyPreset (const juce::File& file, const juce::XmlElement& state);
    juce::Array<juce::File> listFiles() const;

    SoundState& processor;
    std::optional<juce::File> folderOverride;
    int seenHostStateRestores = 0;
};
