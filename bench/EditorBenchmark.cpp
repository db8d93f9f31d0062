#include "core/KR417Processor.h"
#include "editor/skin/EmbeddedAssets.h"
#include "editor/KR417Editor.h"
#include "editor/skin/PackedPicture.h"
#include "editor/skin/SkinAssets.h"
#include "editor/steps/StepView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A full frame of the editor and an editor opening (decoding the shown model's pictures and
// painting its first frame), at 100 % and at 200 % (argument: the panel's size in percent).
// A host may open the editor often, and a full frame is what an uncovered window paints.
namespace
{
// Paints the editor as a window of its scaled size does.
void paintAt (KR417Editor& editor, juce::Image& frame, float scale)
{
    juce::Graphics g (frame);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paint (g);
}

juce::Image frameFor (const KR417Editor& editor, float scale)
{
    return { juce::Image::RGB, juce::roundToInt (float (editor.getWidth()) * scale),
             juce::roundToInt (float (editor.getHeight()) * scale), true };
}

// Argument 0: every section on (1) or off (0), so all six section areas are copied from the
// section layers; argument 1: the panel size in percent.
void paintFrame (benchmark::State& state)
{
    KR417Processor processor;
    for (const auto* section : { "sec_lfo", "sec_vco", "sec_mixer", "sec_vcf", "sec_vca", "sec_env" })
        processor.parameterTree().getParameter (section)->setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    KR417Editor editor (processor);
    const float scale = float (state.range (1)) / 100.0f;
    auto frame = frameFor (editor, scale);
    editor.lcd().show ("FREQ  7.5");
    paintAt (editor, frame, scale); // the pictures are decoded and the LCD text rendered once, then copied
    for (auto _ : state)
    {
        paintAt (editor, frame, scale);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (paintFrame)->Args ({ 0, 100 })->Args ({ 1, 100 })->Args ({ 1, 200 })->Unit (benchmark::kMillisecond);

// A whole frame, children included, with the step view shown over the keyboard strip; the
// argument is the model (0 MC-202, 1 Bassboy, 2 TB-303). Target: at most 2 ms median.
void paintFrameWithSteps (benchmark::State& state)
{
    KR417Processor processor;
    auto* model = processor.parameterTree().getParameter ("model");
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

// Opening: the editor is made, takes its host's factor and paints its first frame.
void openEditor (benchmark::State& state)
{
    KR417Processor processor;
    const float scale = float (state.range (0)) / 100.0f;
    for (auto _ : state)
    {
        KR417Editor editor (processor);
        editor.setScaleFactor (scale);
        auto frame = frameFor (editor, scale);
        paintAt (editor, frame, scale);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (openEditor)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

// The largest picture an opening decodes, the sharp MC-202 panel, from the packed form the editor
// embeds (argument 1) and from a PNG of the same picture (argument 0), in the same run: the ratio
// is what the packing buys.
void decodeSharpPicture (benchmark::State& state)
{
    const auto picture = kr417::decodeEmbeddedImage (kr417::skinAssetFiles[kr417::mc202Base], kr417::sharpPictureDensity);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    const auto packed = PackedPicture::pack (picture);
    for (auto _ : state)
    {
        const auto decoded = state.range (0) != 0 ? PackedPicture::unpack (packed.getData(), packed.getSize())
                                                  : juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());
        benchmark::DoNotOptimize (decoded.getWidth());
    }
}
BENCHMARK (decodeSharpPicture)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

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
