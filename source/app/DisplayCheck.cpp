#include "app/DisplayCheck.h"

namespace
{
// Asks the X server itself, as the framework's window would: the framework's own display list
// starts its desktop, which runs gsettings, and that writes into the home folder.
bool canOpen (const juce::String& name)
{
    // Kept loaded for the process's life: Xlib leaves state behind once a display was opened, and
    // the window's toolkit loads the same library moments later.
    static juce::DynamicLibrary x11;
    if (x11.getNativeHandle() == nullptr && ! x11.open ("libX11.so.6"))
        return false;
    auto* openDisplay = reinterpret_cast<void* (*) (const char*)> (x11.getFunction ("XOpenDisplay"));
    auto* closeDisplay = reinterpret_cast<int (*) (void*)> (x11.getFunction ("XCloseDisplay"));
    if (openDisplay == nullptr || closeDisplay == nullptr)
        return false;
    // Twice, as the framework does: a first try can fail where a second one succeeds.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (auto* display = openDisplay (name.toRawUTF8()))
        {
            closeDisplay (display);
            return true;
        }
    }
    return false;
}
} // namespace

juce::String DisplayCheck::problem()
{
    const auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    // The framework would try ":0.0" without DISPLAY; an X client does not.
    const auto reason = name.isEmpty()   ? juce::String ("DISPLAY is not set")
                        : ! canOpen (name) ? "cannot open display " + name.quoted()
                                           : juce::String();
    if (reason.isEmpty())
        return {};
    return juce::String (JucePlugin_Name) + " needs a graphical display (" + reason
           + "); for use without one, kr417-render renders its sounds to WAV files (kr417-render --help).";
}
