/*
 * Runs preset commands for a component that owns the dialogs: menu choices, stepping, loading, and
 * saving with an overwrite prompt. Changes from stepping or loading are bracketed by a sound
 * snapshot and passed to the edit history under PRESET. Results are reported on the LCD. Save runs
 * asynchronously through a file chooser and an optional OK/Cancel box. Both callbacks capture this
 * directly and act only while the owner component still exists.
 */
#include "editor/PresetCommands.h"

#include "state/EditHistory.h"
#include "state/PresetLibrary.h"

PresetCommands::PresetCommands (SoundState& sound, EditHistory& editHistory, juce::Component& dialogOwner,
                                LcdMessage& lcdMessage)
    : history (editHistory), owner (dialogOwner), lcd (lcdMessage), presets (sound)
{
}

void PresetCommands::menuChosen (const PresetBrowser::Menu& menu, int result)
{
    // Only the save item and preset files are handled here. Any other id does nothing.
    if (result == PresetBrowser::saveItemId)
        savePresetAs();
    else if (const auto file = menu.fileForResult (result))
        loadPresetFile (*file);
}

void PresetCommands::stepPreset (int direction)
{
    // Taken before the step so the history can compare it with the new sound.
    const auto before = history.captureSound();
    if (const auto message = presets.stepPreset (direction); message.isNotEmpty())
        lcd.show (message);
    history.recordIfChanged (before, "PRESET");
}

void PresetCommands::loadPresetFile (const juce::File& file)
{
    const auto before = history.captureSound();
    const auto message = presets.loadPresetFile (file);
    history.recordIfChanged (before, "PRESET");
    // The history step is recorded even when no message comes back. The repaint happens only
    // alongside a message.
    if (message.isNotEmpty())
    {
        lcd.show (message);
        owner.repaint();
    }
}

// The dialog asks before it overwrites a file, so a slip of the mouse cannot replace a preset.
void PresetCommands::savePresetAs()
{
    // Held as a member so the chooser outlives launchAsync until its callback runs.
    presetChooser = std::make_unique<juce::FileChooser> ("Save preset", presets.saveDialogStartFile(),
                                                         "*" + PresetLibrary::fileExtension, true);
    constexpr int dialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting;
    presetChooser->launchAsync (dialogFlags,
                                [this, alive = juce::Component::SafePointer<juce::Component> (&owner)] (const juce::FileChooser& chooser)
                                {
                                    const auto chosen = chooser.getResult();
                                    // The owner's SafePointer stands in for this object's
                                    // lifetime: once the owner is gone the callback returns. An
                                    // empty File means the dialog was cancelled.
                                    if (alive == nullptr || chosen == juce::File())
                                        return;
                                    if (PresetBrowser::replacesAnotherFile (chosen))
                                        confirmPresetOverwrite (chosen);
                                    else
                                        savePresetTo (chosen);
                                });
}

// The dialog asked only about the name typed; the extension the save adds can name another
// file that exists, so that one is asked about here.
void PresetCommands::confirmPresetOverwrite (const juce::File& chosen)
{
    const auto target = PresetBrowser::presetFileFor (chosen);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "File already exists",
                                        "There's already a preset called " + target.getFileName().quoted()
                                            + ".\n\nAre you sure you want to overwrite it?",
                                        "Overwrite", "Cancel", &owner,
                                        juce::ModalCallbackFunction::create (
                                            [this, alive = juce::Component::SafePointer<juce::Component> (&owner), chosen] (int result)
                                            {
                                                // Result 1 is the Overwrite button. 0 is Cancel or a
                                                // dismissed box.
                                                if (alive != nullptr && result != 0)
                                                    savePresetTo (chosen);
                                            }));
}

void PresetCommands::savePresetTo (const juce::File& chosen) { lcd.show (presets.saveCurrentStateAs (chosen)); }
