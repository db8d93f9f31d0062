// The plug-in's entry points: the only place that knows both the processor and the editor.
#include "core/KR417Processor.h"
#include "editor/KR417Editor.h"

juce::AudioProcessorEditor* KR417Processor::createEditor()
{
    return new KR417Editor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KR417Processor();
}
