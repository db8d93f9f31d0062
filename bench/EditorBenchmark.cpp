#include "core/KR417Processor.h"
#include "editor/KR417Editor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The editor repaints its whole window about 30 times a second, and a host may open it often:
// one full frame and one opening (decoding every picture and font) are what these measure.
namespace
{
// Argument 1: every section on, so all six section areas are copied from the section layers.
void paintFrame (benchmark::State& state)
{
    KR417Processor processor;
    for (const auto* section : { "sec_lfo", "sec_vco", "sec_mixer", "sec_vcf", "sec_vca", "sec_env" })
        processor.parameters.getParameter (section)->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    KR417Editor editor (processor);
    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    editor.showLcdMessage ("FREQ  7.5");
    {
        juce::Graphics warmUp (frame); // the LCD text is rendered once, then copied
        editor.paint (warmUp);
    }
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paint (g);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (paintFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void openEditor (benchmark::State& state)
{
    KR417Processor processor;
    for (auto _ : state)
    {
        KR417Editor editor (processor);
        benchmark::DoNotOptimize (&editor);
    }
}
BENCHMARK (openEditor)->Unit (benchmark::kMillisecond);

// What an editor decodes over its life when the user visits all three models.
void decodeEveryPicture (benchmark::State& state)
{
    for (auto _ : state)
    {
        EditorArtwork artwork;
        for (int model = 0; model < 3; ++model)
            benchmark::DoNotOptimize (&artwork.skinFor (model));
    }
}
BENCHMARK (decodeEveryPicture)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
