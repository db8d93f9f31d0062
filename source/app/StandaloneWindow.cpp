/*
 * Extends the framework's standalone window with a scaled transport bar above the panel, an
 * Options menu that adds transport, tempo, JACK and panel size items, and state dialogs that use
 * StateFile. One InternalClock is shared by the menu, the bar, the JACK link and the audio
 * callback that advances it. The tempo is read from the settings at construction and written back
 * whenever the bar or the menu changes it. The destructor takes the audio callback and the play
 * head off before the members go.
 */
#include "app/StandaloneWindow.h"

#include "app/StandaloneMenu.h"
#include "app/StateFile.h"
#include "editor/KR417Editor.h"
#include "editor/layout/PanelSizeSetting.h"

namespace
{
const juce::String tempoKey { "sequencerTempo" };
} // namespace

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (title, background, settings, false, JackLink::preferredDevice())
{
    // Without settings the clock keeps the tempo it was built with.
    if (settings != nullptr)
        clock.setTempo (InternalClock::tempoFromText (settings->getValue (tempoKey)));
    attachClock();
    // From here on, the audio thread calls the advancer and moves the clock on after each block.
    getDeviceManager().addAudioCallback (&advancer);

    Component::addAndMakeVisible (transport);
    // Sizing the content again makes the base class take up the border that now includes the bar's
    // height.
    if (auto* content = getContentComponent()) // sized before the bar's room was asked for
        setContentComponentSize (content->getWidth(), content->getHeight());
}

juce::BorderSize<int> StandaloneWindow::getContentComponentBorder()
{
    auto border = juce::StandaloneFilterWindow::getContentComponentBorder();
    // The bar's scaled height is added to the framework's top border, so the panel starts below
    // the bar.
    border.setTop (border.getTop() + transportBarHeight());
    return border;
}

// The bar is laid out at the panel's 100 % and shown at the panel's size, like the panel itself,
// to whole pixels: at 125 % its 37.5 would leave a seam above the panel.
void StandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();
    // The base class's border is asked for here, not this class's override, because the bar goes
    // at the top of that border.
    const auto border = juce::StandaloneFilterWindow::getContentComponentBorder();
    // This is the ratio of the rounded height to 30: at 125 % the height is 38, so the scale is
    // about 1.267.
    const float scale = float (transportBarHeight()) / float (TransportBar::height);
    // placed by the transform, so that its scaled top sits on the title bar's pixel exactly
    transport.setBounds (0, 0, juce::roundToInt (float (getWidth() - border.getLeftAndRight()) / scale), TransportBar::height);
    // The bar keeps its 30-pixel layout, and its width is divided by the scale so that it fills
    // the window once scaled.
    transport.setTransform (juce::AffineTransform::scale (scale).translated (float (border.getLeft()), float (border.getTop())));
}

int StandaloneWindow::transportBarHeight() const
{
    const auto* editor = shownEditor();
    // The scale is read from the editor's transform and never falls below 1, so a smaller panel
    // leaves the bar at 30 pixels.
    const float panelScale = editor != nullptr ? juce::jmax (1.0f, editor->getTransform().mat00) : 1.0f; // a plain scale
    return juce::roundToInt (float (TransportBar::height) * panelScale);
}

bool StandaloneWindow::keyPressed (const juce::KeyPress& key)
{
    // Returning false for any other key passes it on.
    if (key != juce::KeyPress::spaceKey)
        return false;
    transport.togglePlay();
    return true;
}

StandaloneWindow::~StandaloneWindow()
{
    // The callback is removed first, so the audio thread stops touching the clock before members
    // are destroyed. The processor belongs to the base class and outlives them, so its play head
    // is cleared too.
    getDeviceManager().removeAudioCallback (&advancer);
    if (auto* processor = getAudioProcessor())
        processor->setPlayHead (nullptr);
}

void StandaloneWindow::attachClock()
{
    jack.attach(); // the clock, or JACK's transport when following it
}

KR417Editor* StandaloneWindow::shownEditor() const
{
    auto* processor = getAudioProcessor();
    // This is null when no editor is open or the open editor is of another type, and callers fall
    // back to defaults.
    return processor != nullptr ? dynamic_cast<KR417Editor*> (processor->getActiveEditor()) : nullptr;
}

void StandaloneWindow::rememberTempo()
{
    // The tempo is written to the plugin holder's settings, the same set the constructor read it
    // from.
    if (auto* settings = pluginHolder->settings.get())
        settings->setValue (tempoKey, clock.getTempo());
}

void StandaloneWindow::buttonClicked (juce::Button*)
{
    // The menu is built fresh on each click, so the play/stop label, the ticked tempo and the
    // panel size match the moment.
    auto menu = StandaloneMenu::build (clock.isRunning(), clock.getTempo(),
                                       shownEditor() != nullptr ? shownEditor()->panelSize() : PanelSizeSetting::defaultSize);
    jack.addMenuItems (menu);
    // A SafePointer guards the asynchronous callback, so a window closed while the menu was up
    // ignores the result. A result of 0 means the menu was dismissed.
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safeThis = juce::Component::SafePointer<StandaloneWindow> (this)] (int result)
                        {
                            if (safeThis != nullptr && result != 0)
                                safeThis->handleOptionsResult (result);
                        });
}

void StandaloneWindow::closeButtonPressed()
{
    // Closing goes through the application's quit path, so the state and the settings are saved as
    // they are for a quit signal.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void StandaloneWindow::handleOptionsResult (int result)
{
    // The JACK link and the panel size claim their ids first, before tempoFor, which accepts any
    // result at or above its base.
    if (jack.handleMenuResult (result))
        return;
    if (const int size = PanelSizeSetting::sizeForMenuResult (result))
    {
        if (auto* editor = shownEditor())
            editor->setPanelSize (size); // the window follows the editor's new size
        return;
    }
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
    else if (result == 2)
    {
        askToSaveState();
    }
    else if (result == 3)
    {
        askToLoadState();
    }
    else
    {
        // Only the framework's ids 1 and 4 are left to reach here.
        handleMenuResult (result);
        // "Reset to default state" makes a new processor, which needs the clock again.
        attachClock();
    }
}

// The framework's two dialogs, with its titles and messages, and the reason for a failure.
void StandaloneWindow::askToSaveState()
{
    // The chooser is kept in a member because launchAsync returns at once and the dialog must
    // outlive this call.
    stateChooser = std::make_unique<juce::FileChooser> (TRANS ("Save current state"), pluginHolder->getLastFile());
    const auto mode = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;
    stateChooser->launchAsync (mode, [this] (const juce::FileChooser& chooser)
    {
        // An empty result means the dialog was cancelled. The processor is looked up again because
        // a reset may have replaced it while the dialog was open.
        if (chooser.getResult() == juce::File() || getAudioProcessor() == nullptr)
            return;
        pluginHolder->setLastFile (chooser);
        if (const auto saved = StateFile::save (*getAudioProcessor(), chooser.getResult()); saved.failed())
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst saving"),
                                                    TRANS ("Couldn't write to the specified file!") + "\n\n"
                                                        + saved.getErrorMessage());
    });
}

void StandaloneWindow::askToLoadState()
{
    stateChooser = std::make_unique<juce::FileChooser> (TRANS ("Load a saved state"), pluginHolder->getLastFile());
    const auto mode = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    stateChooser->launchAsync (mode, [this] (const juce::FileChooser& chooser)
    {
        if (chooser.getResult() == juce::File() || getAudioProcessor() == nullptr)
            return;
        pluginHolder->setLastFile (chooser);
        if (const auto loaded = StateFile::load (*getAudioProcessor(), chooser.getResult()); loaded.failed())
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst loading"),
                                                    TRANS ("Couldn't read from the specified file!") + "\n\n"
                                                        + loaded.getErrorMessage());
    });
}

void StandaloneWindow::ClockAdvancer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // The rate is atomic because the audio thread reads it in each callback.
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
    // The block's length and the device's rate together set how far the clock moves.
    clock.advance (numSamples, sampleRate.load());
}
