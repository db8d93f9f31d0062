#include "editor/KR417Editor.h"

#include "editor/ControlTables.h"
#include "state/PresetLibrary.h"

namespace
{
// The line just below the PRESETS button, where its menu drops down from.
const juce::Rectangle<int> presetMenuTarget { 684, 78, 70, 1 };
} // namespace

void KR417Editor::showPresetMenu()
{
    auto menu = std::make_shared<PresetBrowser::Menu> (presets.buildMenu());
    menu->popup.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (presetMenuTarget)),
                               [safeThis = juce::Component::SafePointer<KR417Editor> (this), menu] (int result)
                               {
                                   if (safeThis != nullptr)
                                       safeThis->presetMenuChosen (*menu, result);
                               });
}

void KR417Editor::presetMenuChosen (const PresetBrowser::Menu& menu, int result)
{
    if (result == PresetBrowser::saveItemId)
        savePresetAs();
    else if (const auto file = menu.fileForResult (result))
        loadPresetFile (*file);
}

void KR417Editor::stepPreset (int direction)
{
    if (const auto message = presets.stepPreset (direction); message.isNotEmpty())
        showLcdMessage (message);
}

void KR417Editor::loadPresetFile (const juce::File& file)
{
    if (const auto message = presets.loadPresetFile (file); message.isNotEmpty())
    {
        showLcdMessage (message);
        repaint();
    }
}

// The dialog asks before it overwrites a file, so a slip of the mouse cannot replace a preset.
void KR417Editor::savePresetAs()
{
    presetChooser = std::make_unique<juce::FileChooser> ("Save preset", presets.saveDialogStartFile(),
                                                         "*" + PresetLibrary::fileExtension, true);
    constexpr int dialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;
    presetChooser->launchAsync (dialogFlags,
                                [safeThis = juce::Component::SafePointer<KR417Editor> (this)] (const juce::FileChooser& chooser)
                                {
                                    const auto chosen = chooser.getResult();
                                    if (safeThis != nullptr && chosen != juce::File())
                                        safeThis->showLcdMessage (safeThis->presets.saveCurrentStateAs (chosen));
                                });
}
