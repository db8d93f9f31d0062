#pragma once

#include <juce_core/juce_core.h>

class SoundState;

// The user preset folder and the embedded factory presets. Every operation here looks at the
// folder afresh, so files the user adds or deletes show at once; the program slots keep a
// listing that follows the folder's changes (PresetFolderListing).
namespace PresetLibrary
{
inline const juce::String fileExtension { ".kr417preset" };
inline const juce::String folderName { "KR-417 Presets" };
inline const juce::String defaultPresetFileName { "303 Subtle Acc.kr417preset" };

// "KR-417 Presets" in the user's documents folder: XDG_DOCUMENTS_DIR from the environment when
// it names an absolute folder (never the root, /proc or /sys), otherwise the one the framework
// reports (from ~/.config/user-dirs.dirs, or ~/Documents). When the system reports no documents
// folder, the per-user application data folder takes its place (see folderFallback).
juce::File presetFolder();
juce::File presetFolderIn (const juce::File& documents);
// Where presets go when there is no documents folder: "KR-417 Squelchforge" in the per-user
// application data folder (~/.config on Linux, %APPDATA% on Windows).
juce::File folderFallback();

// The same folder, created (with any missing parents) when it is not there yet.
juce::File createdPresetFolder();

// Preset files directly inside the folder, sorted by full path ignoring letter case. The
// index in this list is the program number and the menu position.
juce::Array<juce::File> listPresetFiles (const juce::File& folder);

// The file name up to its last dot; the whole name when there is no dot or only a leading one.
juce::String presetDisplayName (const juce::File& file);

// Fills a folder that does not exist yet from the factory archive. An existing folder is left
// as it is, even when factory files are missing from it.
void installFactoryPresets (const juce::File& folder);

// Applies "303 Subtle Acc" from the embedded archive (never from the user's folder). Leaves
// the processor as it is when the entry is missing or does not parse.
void loadDefaultPreset (SoundState& processor);
} // namespace PresetLibrary
