#include "core/KR417Processor.h"
#include "editor/KR417Editor.h"
#include "editor/StepView.h"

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

// A whole frame, children included, with the step view shown over the keyboard strip; the
// argument is the model (0 MC-202, 1 Bassboy, 2 TB-303). Target: at most 2 ms median.
void paintFrameWithSteps (benchmark::State& state)
{
    KR417Processor processor;
    auto* model = processor.parameters.getParameter ("model");
    model->setValueNotifyingHost (model->convertTo0to1 (float (state.range (0))));
    KR417Editor editor (processor);
    for (auto* child : editor.getChildren())
        if (auto* steps = dynamic_cast<StepView*> (child))
            steps->showSteps (true);
    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics warmUp (frame); // the texts are rendered once, then copied
        editor.paintEntireComponent (warmUp, true);
    }
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (paintFrameWithSteps)->Arg (0)->Arg (1)->Arg (2)->Repetitions (5)->ReportAggregatesOnly (true)->Unit (benchmark::kMillisecond);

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
