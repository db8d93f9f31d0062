#include "app/DisplayCheck.h"
#include "app/QuitSignals.h"
#include "app/SettingsFile.h"
#include "app/StandaloneWindow.h"
#include "editor/refresh/DisplayTicks.h"

#include <iostream>

// The framework's standalone application in its supported custom form, so that its window can
// carry the sequencer's transport, its settings file is read and written safely, and a quit
// signal saves the sound as the close button does; everything else is the framework's behaviour.
class StandaloneApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Before the settings file is read or anything written: a run without a window keeps none.
        if (const auto problem = DisplayCheck::problem(); problem.isNotEmpty())
        {
            std::cerr << problem << std::endl;
            setApplicationReturnValue (1);
            quit();
            return;
        }

        signals = std::make_unique<QuitSignals> ([this]
        {
            // Nobody may be there to answer a message box: a problem goes to the terminal only.
            settings->setReporter (nullptr);
            systemRequestedQuit();
        });

        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "";
        settings = std::make_unique<SettingsFile> (options.getDefaultFile(), [this] (auto title, auto message)
                                                   { showProblem (title, message); });

        DisplayTicks::paceUnratedDisplays();
        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<StandaloneWindow> (getApplicationName(), background, settings.get());
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        if (settings != nullptr)
            settings->setReporter (nullptr);
        settings = nullptr; // saves the window's place and the device setup
        signals = nullptr;
    }

    void systemRequestedQuit() override
    {
        // A dialog still open gets a moment to close before the next try.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] { if (auto* app = JUCEApplicationBase::getInstance()) app->systemRequestedQuit(); });
            return;
        }

        if (window == nullptr) // never opened: nothing to keep
        {
            quit();
            return;
        }
        window->pluginHolder->savePluginState();
        quitting = true;
        const auto shownBefore = problemsShown;
        settings->saveIfNeeded();
        // A settings file that could not be saved is said once; the box quits when dismissed.
        if (problemsShown == shownBefore)
            quit();
    }

private:
    void showProblem (const juce::String& title, const juce::String& message)
    {
        ++problemsShown;
        // After the window has opened, so that the box shows above it.
        juce::MessageManager::callAsync ([title, message]
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, {}, nullptr,
                                                    juce::ModalCallbackFunction::create ([] (int)
                                                    {
                                                        auto* app = dynamic_cast<StandaloneApp*> (JUCEApplicationBase::getInstance());
                                                        if (app != nullptr && app->quitting)
                                                            quit();
                                                    }));
        });
    }

    std::unique_ptr<QuitSignals> signals;
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<StandaloneWindow> window;
    int problemsShown = 0;
    bool quitting = false;
};

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApp(); }
