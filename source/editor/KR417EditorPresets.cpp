/*
 * Runs the editor's preset menu and the preset load, step and save commands. showPresetMenu builds
 * the menu, adds a panel-size submenu, and sends the chosen id to presetMenuChosen, which resizes
 * the panel, starts a save, or loads a file. Loads and steps snapshot the sound before the change
 * and pass that snapshot to the edit history under the label PRESET. Saving goes from an async
 * file chooser, through an optional overwrite prompt, to savePresetTo. Every async callback holds
 * a SafePointer and does nothing if the editor has gone by then.
 */
#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/layout/ControlTables.h"
#include "state/PresetLibrary.h"

namespace
{
// The line just below the PRESETS button, where its menu drops down from.
const juce::Rectangle<int> presetMenuTarget { 684, 78, 70, 1 };
} // namespace

void KR417Editor::showPresetMenu()
{
    // The menu is shared with the callback, so it outlives this call and can still map the chosen
    // id to a file when the popup closes.
    auto menu = std::make_shared<PresetBrowser::Menu> (presets.buildMenu());
    menu->popup.addSeparator();
    menu->popup.addSubMenu ("Panel size", PanelSizeSetting::menu (panelSize()));
    menu->popup.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (presetMenuTarget)),
                               [safeThis = juce::Component::SafePointer<KR417Editor> (this), menu] (int result)
                               {
                                   if (safeThis != nullptr)
                                       safeThis->presetMenuChosen (*menu, result);
                               });
}

void KR417Editor::presetMenuChosen (const PresetBrowser::Menu& menu, int result)
{
    // sizeForMenuResult gives 0 for ids outside the size submenu, so those fall through to the
    // save and file checks.
    if (const int size = PanelSizeSetting::sizeForMenuResult (result))
        setPanelSize (size);
    else if (result == PresetBrowser::saveItemId)
        savePresetAs();
    else if (const auto file = menu.fileForResult (result))
        loadPresetFile (*file);
}

void KR417Editor::stepPreset (int direction)
{
    // The snapshot is taken before the change so the history can compare it with the result.
    const auto before = processor.editHistory().captureSound();
    if (const auto message = presets.stepPreset (direction); message.isNotEmpty())
        showLcdMessage (message);
    processor.editHistory().recordIfChanged (before, "PRESET");
}

void KR417Editor::loadPresetFile (const juce::File& file)
{
    const auto before = processor.editHistory().captureSound();
    const auto message = presets.loadPresetFile (file);
    processor.editHistory().recordIfChanged (before, "PRESET");
    // Only a change that produced a message is shown and repainted. The history step is recorded
    // either way.
    if (message.isNotEmpty())
    {
        showLcdMessage (message);
        repaint();
    }
}

// The dialog asks before it overwrites a file, so a slip of the mouse cannot replace a preset.
void KR417Editor::savePresetAs()
{
    // Kept as a member because launchAsync returns at once, and the chooser must stay alive until
    // its callback runs.
    presetChooser = std::make_unique<juce::FileChooser> ("Save preset", presets.saveDialogStartFile(),
                                                         "*" + PresetLibrary::fileExtension, true);
    constexpr int dialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting;
    presetChooser->launchAsync (dialogFlags,
                                [safeThis = juce::Component::SafePointer<KR417Editor> (this)] (const juce::FileChooser& chooser)
                                {
                                    const auto chosen = chooser.getResult();
                                    // An empty File means the dialog was cancelled.
                                    if (safeThis == nullptr || chosen == juce::File())
                                        return;
                                    if (PresetBrowser::replacesAnotherFile (chosen))
                                        safeThis->confirmPresetOverwrite (chosen);
                                    else
                                        safeThis->savePresetTo (chosen);
                                });
}

// The dialog asked only about the name typed; the extension the save adds can name another
// file that exists, so that one is asked about here.
void KR417Editor::confirmPresetOverwrite (const juce::File& chosen)
{
    const auto target = PresetBrowser::presetFileFor (chosen);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "File already exists",
                                        "There's already a preset called " + target.getFileName().quoted()
                                            + ".\n\nAre you sure you want to overwrite it?",
                                        "Overwrite", "Cancel", this,
                                        juce::ModalCallbackFunction::create (
                                            [safeThis = juce::Component::SafePointer<KR417Editor> (this), chosen] (int result)
                                            {
                                                // showOkCancelBox reports 1 for the Overwrite button
                                                // and 0 for Cancel or closing the box.
                                                if (safeThis != nullptr && result != 0)
                                                    safeThis->savePresetTo (chosen);
                                            }));
}

// The LCD shows whatever message the save returns, whether it succeeded or failed.
void KR417Editor::savePresetTo (const juce::File& chosen) { showLcdMessage (presets.saveCurrentStateAs (chosen)); }
