#include "EditorFixture.h"
#include "editor/steps/StepView.h"
#include "editor/layout/StepViewLayout.h"
#include "support/FakePlayHead.h"
#include "support/EngineInternals.h"

namespace
{
class StepViewTest : public EditorTest
{
protected:
    StepViewTest()
    {
        for (auto* child : editor.getChildren())
            if (auto* found = dynamic_cast<StepView*> (child))
                view = found;
        transport.playing = true;
        transport.bpm = 120.0;
        transport.ppq = 0.0;
        processor.setPlayHead (&transport);
        processor.prepareToPlay (48000.0, 512);
        view->showSteps (true);
        view->refresh();
    }

    void playBlock()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        transport.ppq = *transport.ppq + 512.0 * 2.0 / 48000.0;
    }

    FakePlayHead transport;
    StepView* view = nullptr;
};

// Stands in for the view's cached image to note every area the view asks to repaint; a whole
// repaint is noted as the view's bounds.
struct RepaintRecorder : juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Rectangle<int> wholeArea) : whole (wholeArea) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (whole); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}
    juce::Rectangle<int> whole;
    std::vector<juce::Rectangle<int>> areas;
};
} // namespace

// The playing step is lit at the next refresh after the audio thread reached it; between
// steps nothing shown changes, so the view does not repaint.
TEST_F (StepViewTest, LightsThePlayingStepAndRepaintsOnlyOnChange)
{
    int lastStep = -1, steps = 0, repaints = 0, blocks = 0;
    for (; blocks < 100; ++blocks)
    {
        playBlock();
        const bool repainted = view->refresh();
        repaints += repainted ? 1 : 0;
        EXPECT_EQ (view->currentModel().playing, internals (processor).currentStep);
        if (internals (processor).currentStep != lastStep)
        {
            EXPECT_TRUE (repainted) << "block " << blocks;
            lastStep = internals (processor).currentStep;
            ++steps;
        }
    }
    EXPECT_GT (steps, 5); // about two beats of sixteenths
    EXPECT_EQ (repaints, steps);
}

// A moving playing step repaints its old and its new cell, an edit its own cell, and nothing
// else: each cell is a copy out of the skin's sheet, and a whole strip costs more.
TEST_F (StepViewTest, RepaintsOnlyTheStepsWhosePictureChanged)
{
    auto* recorder = new RepaintRecorder (view->getLocalBounds());
    view->setCachedComponentImage (recorder); // the view owns it
    const auto cellArea = [this] (int step)
    {
        const auto area = kr417::stepview::damage (step);
        return juce::Rectangle<int> (area.x - view->getX(), area.y - view->getY(), area.width, area.height);
    };
    using Areas = std::vector<juce::Rectangle<int>>;

    for (int blocks = 0; blocks < 100 && internals (processor).currentStep < 0; ++blocks)
        playBlock();
    view->refresh();
    const int from = internals (processor).currentStep;
    ASSERT_GE (from, 0);
    recorder->areas.clear();
    for (int blocks = 0; blocks < 100 && internals (processor).currentStep == from; ++blocks)
        playBlock();
    ASSERT_TRUE (view->refresh());
    const int to = internals (processor).currentStep;
    EXPECT_EQ (recorder->areas, (Areas { cellArea (std::min (from, to)), cellArea (std::max (from, to)) }))
        << "from step " << from << " to " << to;

    recorder->areas.clear();
    const int edited = (to + 5) % 16;
    view->changeStep (edited, kr417::StepChange::accent);
    EXPECT_EQ (recorder->areas, Areas { cellArea (edited) });
    view->setCachedComponentImage (nullptr);
}

// What the view shows follows the sequencer's parameters: the mode's pattern, the length, the
// notes as playback resolves them (key and scale).
TEST_F (StepViewTest, ShowsWhatPlaybackWouldPlay)
{
    const auto before = view->currentModel();
    set ("seq_key", 2.0f);
    const auto transposed = view->currentModel();
    for (std::size_t s = 0; s < 16; ++s)
        EXPECT_EQ (transposed.cells[s].note, before.cells[s].note + 2) << s;
    set ("seq_length", 5.0f);
    EXPECT_EQ (view->currentModel().length, 5);
    EXPECT_TRUE (view->refresh());
    EXPECT_FALSE (view->refresh());
}

// An edit tells the host that the project changed, so that it offers to save.
TEST_F (StepViewTest, AnEditMarksTheProjectChanged)
{
    struct Watcher : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            nonParameterChanges += details.nonParameterStateChanged ? 1 : 0;
        }
        int nonParameterChanges = 0;
    } watcher;
    processor.addListener (&watcher);
    view->changeStep (3, kr417::StepChange::accent);
    processor.removeListener (&watcher);
    EXPECT_EQ (watcher.nonParameterChanges, 1);
    EXPECT_TRUE (editor.lcd().text().startsWith ("STEP 4  "));
}
