/*
 * Keeps the chosen panel size as one line, the key followed by the percent, in a per-user file,
 * and offers the sizes as popup menu items. load falls back to defaultSize on anything it cannot
 * use, and save writes only offered sizes. Menu item ids are firstMenuItemId plus the percent, and
 * sizeForMenuResult takes that offset off again.
 */
#include "editor/layout/PanelSizeSetting.h"

#include "state/BoundedInput.h"
#include "state/CheckedFileWriter.h"

#include <algorithm>

namespace PanelSizeSetting
{
namespace
{
const juce::String key { "panelSize=" };
} // namespace

juce::File userFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("KR-417 Squelchforge")
        .getChildFile ("panel-size.settings");
}

bool isOffered (int percent) { return std::find (sizes.begin(), sizes.end(), percent) != sizes.end(); }

int load (const juce::File& file)
{
    const auto bytes = BoundedInput::readFile (file);
    if (! bytes)
        return defaultSize;
    const auto text = bytes->toString().trim();
    if (! text.startsWith (key))
        return defaultSize;
    const auto number = text.substring (key.length());
    // Digits only and at most three of them, so no sign and no overflow reaches getIntValue;
    // "panelSize=125" leaves "125", which is offered.
    if (! number.containsOnly ("0123456789") || number.isEmpty() || number.length() > 3)
        return defaultSize;
    const int percent = number.getIntValue();
    return isOffered (percent) ? percent : defaultSize;
}

juce::Result save (const juce::File& file, int percent)
{
    if (! isOffered (percent))
        return juce::Result::fail ("no such panel size: " + juce::String (percent));
    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create " + file.getParentDirectory().getFullPathName());
    const auto text = (key + juce::String (percent) + "\n").toStdString();
    return CheckedFileWriter::writeFile (file, text.data(), text.size(), nullptr,
                                         CheckedFileWriter::Existing::replaceEntry);
}
juce::PopupMenu menu (int currentPercent)
{
    juce::PopupMenu items;
    for (const int percent : sizes)
        items.addItem (firstMenuItemId + percent, juce::String (percent) + " %", true, percent == currentPercent);
    return items;
}

int sizeForMenuResult (int result)
{
    const int percent = result - firstMenuItemId;
    // A dismissed menu returns 0, which gives -50000; that is not offered, so the answer is 0.
    return isOffered (percent) ? percent : 0;
}
} // namespace PanelSizeSetting
