#pragma once

#include "app/AudioDeviceRecovery.h"
#include "app/InternalClock.h"
#include "app/TransportBar.h"
#include "app/jack/JackLink.h"

class KR417Editor;

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

// The framework's standalone window with the sequencer's own transport: a bar above the panel
// and, in the Options menu, "Play sequencer" / "Stop sequencer" and a tempo choice, so the
// sequencer can be heard without a host; Space plays and stops while the window has the focus
// and no child takes the key. The tempo is kept in the application's settings file. The state commands
// write and read their files through the instrument's checked writer and bounded reader, and
// the close button quits through the application, as a quit signal does. An audio device that
// goes away is said on the transport bar and opened again when it is back.
class StandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    StandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings);
    ~StandaloneWindow() override;

private:
    // Moves the clock on after each audio callback, once the processor has played it.
    class ClockAdvancer : public juce::AudioIODeviceCallback
    {
    public:
        explicit ClockAdvancer (InternalClock& c) : clock (c) {}
        void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
        void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                               int numSamples, const juce::AudioIODeviceCallbackContext&) override;
        void audioDeviceStopped() override {}

    private:
        InternalClock& clock;
        std::atomic<double> sampleRate { 44100.0 };
    };

    void buttonClicked (juce::Button*) override;
    void closeButtonPressed() override;
    juce::BorderSize<int> getContentComponentBorder() override; // leaves room for the transport bar
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void handleOptionsResult (int result);
    void askToSaveState();
    void askToLoadState();
    void attachClock();
    void rememberTempo();
    KR417Editor* shownEditor() const;
    int transportBarHeight() const; // at the shown panel's size

    InternalClock clock;
    std::unique_ptr<juce::FileChooser> stateChooser;
    ClockAdvancer advancer { clock };
    TransportBar transport { clock, [this] { rememberTempo(); } };
    JackLink jack { getDeviceManager(), pluginHolder->settings.get(), clock, [this] { return getAudioProcessor(); } };
    AudioDeviceRecovery recovery { getDeviceManager(), [this] (const juce::String& status) { transport.showDeviceStatus (status); } };
};
