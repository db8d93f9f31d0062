#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The standalone application's settings file, in the framework's XML form (a PROPERTIES element
// of VALUE entries), but read through the bounded reader and written through the checked writer:
// the framework's own settings class reads whatever it finds (a FIFO blocks it, deep nesting
// overflows its stack, a compressed file may inflate without end) and replaces the file even
// when it is read-only. Values the framework would mis-read later are left out when loading.
// A file that cannot be read or written is kept as it is, and the first such problem is told
// to the reporter; saving happens 3 s after a change, as the framework's settings do.
class SettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    using Reporter = std::function<void (const juce::String& title, const juce::String& message)>;

    SettingsFile (const juce::File& file, Reporter reporter);
    ~SettingsFile() override; // saves what is pending

    // Saves when a value changed since the last save; true when all is on disk.
    bool saveIfNeeded();

    // Whoever hears of the next problem (the first one only is told).
    void setReporter (Reporter newReporter) { reporter = std::move (newReporter); }

private:
    void load();
    bool save();
    void report (const juce::String& title, const juce::String& message);
    void propertyChanged() override;
    void timerCallback() override;

    const juce::File file;
    Reporter reporter;
    bool needsWriting = false;
    bool keepFile = false; // unreadable or unwritable: left as it is for this run
    bool reported = false;
};
