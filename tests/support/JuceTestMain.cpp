#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Starts the framework headless (no display needed) around the whole test run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
