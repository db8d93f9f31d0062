#include "app/SettingsFile.h"

#include "state/BoundedInput.h"
#include "state/CheckedFileWriter.h"
#include "state/FrameworkBase64.h"

#include <iostream>

namespace
{
// Ten times a real one (about 7 KB). The framework's parser builds text with many character
// references one character at a time, which takes minutes near the 1 MB limit of other files.
constexpr juce::int64 maximumBytes = 64 * 1024;

const juce::String fileTag { "PROPERTIES" }, valueTag { "VALUE" }, nameAttribute { "name" }, valueAttribute { "val" };

// The framework reads the saved sound as a memory block and the device setup as XML, with its
// own recursive parser, so both are checked here before it ever sees them.
bool isSafeValue (const juce::String& name, const juce::String& value)
{
    if (name == "filterState")
    {
        // The framework sizes the decoded block from the number before the dot, unchecked.
        const auto text = value.toStdString();
        return FrameworkBase64::isWellFormed (text.data(), text.size(), static_cast<std::size_t> (BoundedInput::maximumFileBytes));
    }
    if (value.trimStart().startsWithChar ('<'))
        return BoundedInput::parseXml (value) != nullptr;
    return true;
}
} // namespace

SettingsFile::SettingsFile (const juce::File& f, Reporter r) : file (f), reporter (std::move (r)) { load(); }

SettingsFile::~SettingsFile() { saveIfNeeded(); }

void SettingsFile::load()
{
    if (! file.exists())
        return;

    const auto data = BoundedInput::readFile (file);
    const auto document = data && data->getSize() <= maximumBytes ? BoundedInput::parseXmlBytes (data->getData(), data->getSize())
                                                                 : nullptr;
    if (document == nullptr || ! document->hasTagName (fileTag))
    {
        keepFile = true;
        report ("Settings not read",
                "The settings file " + file.getFullPathName().quoted() + " is not a regular file of at most "
                    + juce::File::descriptionOfSizeInBytes (maximumBytes)
                    + " holding settings in XML. The application starts with its default settings and leaves that file"
                      " as it is.");
        return;
    }

    for (const auto* entry : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = entry->getStringAttribute (nameAttribute);
        const auto* child = entry->getFirstChildElement();
        const auto value = child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                            : entry->getStringAttribute (valueAttribute);
        if (name.isEmpty())
            continue;
        if (isSafeValue (name, value))
            getAllProperties().set (name, value);
        else
            std::cerr << "settings: the value of " << name.quoted() << " cannot be read; it is left out" << std::endl;
    }

    // A file its owner made read-only (a start-up sound pinned that way) is kept; say so now,
    // before the user changes anything.
    CheckedFileWriter probe (file);
    if (const auto opened = probe.open(); opened.failed())
    {
        keepFile = true;
        report ("Settings not saved", opened.getErrorMessage()
                                          + ". The settings file is kept as it is, so changes made now will not be kept.");
    }
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock held (getLock());
    return ! needsWriting || save();
}

bool SettingsFile::save()
{
    stopTimer();
    if (keepFile)
        return false;

    juce::XmlElement document (fileTag);
    const auto& values = getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = document.createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, values.getAllKeys()[i]);
        // A value that holds XML is stored as XML, as the framework stores it.
        if (auto element = BoundedInput::parseXml (values.getAllValues()[i]))
            entry->addChildElement (element.release());
        else
            entry->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    file.getParentDirectory().createDirectory();
    const auto text = document.toString();
    const auto written = CheckedFileWriter::writeFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (written.failed())
    {
        report ("Settings not saved", written.getErrorMessage() + ". The settings file is kept as it was.");
        return false;
    }
    needsWriting = false;
    return true;
}

void SettingsFile::report (const juce::String& title, const juce::String& message)
{
    std::cerr << title << ": " << message << std::endl;
    if (! std::exchange (reported, true) && reporter != nullptr)
        reporter (title, message);
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;
    startTimer (3000);
}

void SettingsFile::timerCallback() { saveIfNeeded(); }
