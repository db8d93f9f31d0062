/*
 * Lists what a host should see of each product parameter by building the product's parameter
 * layout inside a bare processor and reading each parameter back through the calls a host uses.
 * LayoutHolder exists only so that an AudioProcessorValueTreeState can register the layout's
 * parameters with a processor. productParameters creates one holder, walks its parameters in order
 * and fills one ParameterFacts per parameter.
 */
#include "ProductParameters.h"

#include "core/ParameterLayout.h"

namespace
{
// Just enough of a processor to hold the layout in a parameter tree.
class LayoutHolder final : public juce::AudioProcessor
{
public:
    // Constructing the tree adds the layout's parameters to this processor, which is what
    // getParameters() returns later; no undo manager is given.
    LayoutHolder() : tree (*this, nullptr, "PARAMS", createParameterLayout()) {}

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::AudioProcessorValueTreeState tree;
};
} // namespace

std::vector<ParameterFacts> productParameters()
{
    LayoutHolder holder;
    std::vector<ParameterFacts> result;
    for (auto* parameter : holder.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ParameterFacts facts;
        // A parameter that is not a RangedAudioParameter gets an empty id and keeps a
        // default-constructed range.
        facts.id = ranged != nullptr ? ranged->getParameterID() : juce::String();
        facts.name = parameter->getName (1024);
        facts.defaultValue = parameter->getDefaultValue();
        facts.numSteps = parameter->getNumSteps();
        if (ranged != nullptr)
            facts.range = ranged->getNormalisableRange();
        if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr
            || dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        {
            // One text per step, read at evenly spaced normalised values: a bool with 2 steps is
            // read at 0 and 1, and a choice with 3 steps at 0, 0.5 and 1.
            for (int step = 0; step < facts.numSteps; ++step)
                facts.choices.add (parameter->getText (static_cast<float> (step) / static_cast<float> (facts.numSteps - 1), 64));
        }
        result.push_back (facts);
    }
    return result;
}
