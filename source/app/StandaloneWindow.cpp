#include "app/StandaloneWindow.h"

#include "app/StandaloneMenu.h"

namespace
{
const juce::String tempoKey { "sequencerTempo" };
} // namespace

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (title, background, settings, false, JackLink::preferredDevice())
{
    if (settings != nullptr)
        clock.setTempo (settings->getDoubleValue (tempoKey, InternalClock::defaultTempo));
    attachClock();
    getDeviceManager().addAudioCallback (&advancer);
}

StandaloneWindow::~StandaloneWindow()
{
    getDeviceManager().removeAudioCallback (&advancer);
    if (auto* processor = getAudioProcessor())
        processor->setPlayHead (nullptr);
}

void StandaloneWindow::attachClock()
{
    jack.attach(); // the clock, or JACK's transport when following it
}

void StandaloneWindow::rememberTempo()
{
    if (auto* settings = pluginHolder->settings.get())
        settings->setValue (tempoKey, clock.getTempo());
}

void StandaloneWindow::buttonClicked (juce::Button*)
{
    auto menu = StandaloneMenu::build (clock.isRunning(), clock.getTempo());
    jack.addMenuItems (menu);
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safeThis = juce::Component::SafePointer<StandaloneWindow> (this)] (int result)
                        {
                            if (safeThis != nullptr && result != 0)
                                safeThis->handleOptionsResult (result);
                        });
}

void StandaloneWindow::handleOptionsResult (int result)
{
    if (jack.handleMenuResult (result))
        return;
    if (result == StandaloneMenu::playOrStop)
    {
        if (clock.isRunning())
            clock.stop();
        else
            clock.start();
    }
    else if (const auto tempo = StandaloneMenu::tempoFor (result))
    {
        clock.setTempo (*tempo);
        rememberTempo();
    }
    else
    {
        handleMenuResult (result);
        // "Reset to default state" makes a new processor, which needs the clock again.
        attachClock();
    }
}

void StandaloneWindow::ClockAdvancer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    sampleRate = device->getCurrentSampleRate();
}

void StandaloneWindow::ClockAdvancer::audioDeviceIOCallbackWithContext (const float* const*, int,
                                                                        float* const* outputs, int numOutputs,
                                                                        int numSamples,
                                                                        const juce::AudioIODeviceCallbackContext&)
{
    // The device manager adds this callback's output to the instrument's.
    for (int channel = 0; channel < numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);
    clock.advance (numSamples, sampleRate.load());
}
