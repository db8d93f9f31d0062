#include "EditorFixture.h"

#include "editor/refresh/DisplayTicks.h"
#include "editor/layout/HitAreas.h"
#include "editor/refresh/PanelPace.h"
#include "editor/layout/PanelSizeSetting.h"
#include "state/BoundedInput.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace
{
int pixelsIn (const juce::RectangleList<int>& areas)
{
    int pixels = 0;
    for (const auto& r : areas)
        pixels += r.getWidth() * r.getHeight();
    return pixels;
}

juce::Rectangle<int> rect (const PixelRect& r) { return { r.x, r.y, r.width, r.height }; }

// The bounding box of the pixels where two pictures of one format differ.
juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    int left = a.getWidth(), top = a.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (pa.getPixelPointer (x, y), pb.getPixelPointer (x, y), size_t (pa.pixelStride)) != 0)
            {
                left = std::min (left, x), top = std::min (top, y);
                right = std::max (right, x), bottom = std::max (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

// A home of the test's own while it runs, so the panel size it remembers never reaches tests
// running beside it in the shared test home.
class PrivateHome
{
public:
    PrivateHome() : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~PrivateHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

private:
    juce::String previous;
    juce::File folder = juce::File::createTempFile ("home");
};

// Pixels that differ between two pictures outside the given areas.
int changesOutside (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& areas)
{
    int outside = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y) && ! areas.containsPoint ({ x, y }))
                ++outside;
    return outside;
}

// The editor shown at a size, inside a window-like parent that paints it through its transform,
// as a host's window does.
class ScaledEditorTest : public EditorTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        editor.setPanelSize (GetParam());
        frame.addAndMakeVisible (editor);
        frame.setSize (kr417::editorWidth * 2, kr417::editorHeight * 2);
    }
    void TearDown() override { frame.removeChildComponent (&editor); }

    float factor() const { return float (GetParam()) / 100.0f; }
    juce::Image shown() { return frame.createComponentSnapshot (frame.getLocalBounds(), true, 1.0f); }
    // Where a point of the layout lies on the scaled panel.
    juce::Point<int> onScreen (juce::Point<int> p) const
    {
        return (p.toFloat() * factor()).roundToInt();
    }

    PrivateHome home;
    juce::Component frame;
};

TEST_P (ScaledEditorTest, TakesItsSizeAndScalesItsBounds)
{
    const auto bounds = editor.getBoundsInParent();
    EXPECT_EQ (bounds.getWidth(), juce::roundToInt (800 * factor()));
    EXPECT_EQ (bounds.getHeight(), juce::roundToInt (540 * factor()));
    EXPECT_EQ (editor.getWidth(), 800) << "the layout keeps its own pixels";
}

// A fader moved from top to bottom changes the picture only inside its column, scaled, and the
// cap covers the scaled cap width.
TEST_P (ScaledEditorTest, FaderCapMovesWithinItsScaledColumn)
{
    const auto& freq = kr417::faderTable[9];
    set ("vcf_freq", 10.0f);
    const auto top = shown();
    set ("vcf_freq", 0.0f);
    const auto bottom = shown();

    const auto changed = differingArea (top, bottom);
    const auto column = juce::Rectangle<float> (float (freq.x), float (kr417::faderTopY), float (kr417::faderCapWidth),
                                                float (kr417::faderTravel + kr417::faderCapHeight))
                            * factor();
    EXPECT_TRUE (column.getSmallestIntegerContainer().expanded (1).contains (changed)) << changed.toString();
    EXPECT_GE (changed.getWidth(), juce::roundToInt (float (kr417::faderCapWidth) * factor()) - 1) << changed.toString();
    EXPECT_GE (changed.getHeight(), juce::roundToInt (float (kr417::faderTravel + kr417::faderCapHeight) * factor()) - 2);
}

// A click at the scaled place of a control, mapped back through the panel's transform as the
// framework maps a real pointer, takes the same control as the unscaled click.
TEST_P (ScaledEditorTest, ClickAtTheScaledPointHitsTheSameControl)
{
    struct Place
    {
        juce::Point<int> point;
        const char* what;
    };
    const auto knob = kr417::knobSquare (kr417::knobTable[3]);
    const auto toggle = kr417::switchHitArea (kr417::switchTable[3]);
    for (const auto& [point, what] : { Place { { 439, 200 }, "fader" }, Place { { knob.x + 20, knob.y + 20 }, "knob" },
                                       Place { { toggle.x + 4, toggle.y + 4 }, "switch" }, Place { { 50, 400 }, "button" },
                                       Place { { 84, 505 }, "key" } })
    {
        const auto local = editor.getLocalPoint (&frame, onScreen (point));
        mouse.press (local.x, local.y);
        const auto scaled = std::tuple (editor.gesture().draggedFader, editor.gesture().draggedKnob, editor.gesture().draggedSwitch, editor.gesture().pressedButton,
                                        heldKeyIndex (editor));
        mouse.release();
        mouse.press (point.x, point.y);
        const auto plain = std::tuple (editor.gesture().draggedFader, editor.gesture().draggedKnob, editor.gesture().draggedSwitch, editor.gesture().pressedButton,
                                       heldKeyIndex (editor));
        mouse.release();
        EXPECT_EQ (scaled, plain) << what << " at " << local.toString();
        EXPECT_NE (plain, std::tuple (-1, -1, -1, -1, -1)) << what;
    }
}

INSTANTIATE_TEST_SUITE_P (Sizes, ScaledEditorTest, ::testing::Values (150, 200));

class PanelSizeFileTest : public EditorTest
{
protected:
    PrivateHome home;
    juce::File file = PanelSizeSetting::userFile();
};

TEST_F (PanelSizeFileTest, ChosenSizeComesBackInTheNextEditor)
{
    editor.setPanelSize (175);
    RecordingEditor next (processor);
    EXPECT_EQ (next.panelSize(), 175);
    EXPECT_EQ (next.getTransform(), juce::AffineTransform::scale (1.75f));
}

TEST_F (PanelSizeFileTest, DamagedFileMeansOneHundredPercent)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    juce::MemoryBlock huge (BoundedInput::maximumFileBytes + 1);
    huge.fillWith ('1');
    for (const juce::MemoryBlock& content : { juce::MemoryBlock ("panelSize=999", 13), juce::MemoryBlock ("panelSize=", 10),
                                              juce::MemoryBlock ("\xff\xfe\x00\x01", 4), juce::MemoryBlock(),
                                              juce::MemoryBlock ("panelSize=150x", 14), huge })
    {
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));
        RecordingEditor next (processor);
        EXPECT_EQ (next.panelSize(), 100) << content.toString().substring (0, 20);
        EXPECT_FALSE (next.isTransformed());
    }
    ASSERT_TRUE (file.deleteFile() && file.createDirectory()); // a folder where the file belongs
    RecordingEditor next (processor);
    EXPECT_EQ (next.panelSize(), 100);
}

// A window forced to a size that is not one of the panel's (a tiling window manager, a
// maximised window): the framework hands the editor the window's area, and the panel then shows
// at the largest offered size that fits it, for this window only. At the size it already shows,
// the panel leaves the window alone, so a window manager that insists meets no tug of war.
TEST_F (PanelSizeFileTest, ForcedWindowSizeShowsTheLargestSizeThatFits)
{
    struct Case
    {
        int chosen, windowWidth, windowHeight, shown;
    };
    for (const auto& [chosen, windowWidth, windowHeight, shown] :
         { Case { 100, 1250, 850, 150 }, Case { 200, 1000, 700, 125 }, Case { 150, 700, 500, 100 },
           Case { 100, 2560, 1600, 200 }, Case { 125, 1300, 700, 125 }, Case { 150, 1212, 822, 150 } })
    {
        juce::Component window;
        RecordingEditor forced (processor);
        forced.setPanelSize (chosen);
        window.addAndMakeVisible (forced);
        const juce::Rectangle<float> area (0.0f, 0.0f, float (windowWidth), float (windowHeight));
        forced.setBounds (forced.getLocalArea (&window, area).toNearestInt()); // what the window does
        const float factor = float (shown) / 100.0f;
        const auto what = juce::String (chosen) + " % in " + juce::String (windowWidth) + " x " + juce::String (windowHeight);
        EXPECT_EQ (forced.getTransform(), juce::AffineTransform::scale (factor)) << what;
        EXPECT_EQ (forced.panelSize(), shown) << what;
        const auto panel = juce::Rectangle<int> (0, 0, juce::roundToInt (800 * factor), juce::roundToInt (540 * factor));
        EXPECT_EQ (forced.getBoundsInParent(), shown != chosen ? panel : area.toNearestInt())
            << what << (shown != chosen ? ": the window is asked to follow the panel" : ": the window keeps its size");
        EXPECT_EQ (PanelSizeSetting::load (file), chosen) << what << ": the user's choice stays";
        window.removeChildComponent (&forced);
    }
}

// With the LFO's section off its LED stays dark, so an idle panel shows nothing new.
class PanelDamageTest : public EditorTest
{
protected:
    void SetUp() override
    {
        setModel (2);
        set ("sec_lfo", 0.0f);
        editor.lookForChanges(); // the first tick paints the whole panel
        EXPECT_EQ (pixelsIn (editor.repainted), 800 * 540);
        editor.repainted.clear();
    }
};

TEST_F (PanelDamageTest, IdleTicksPaintNothing)
{
    for (int tick = 0; tick < 40; ++tick)
        editor.lookForChanges();
    EXPECT_EQ (pixelsIn (editor.repainted), 0);
}

// A panel left alone looks for changes less often, and at once every tick again after one.
TEST_F (PanelDamageTest, ResolvesToRestAndWakesOnAChange)
{
    int nextLookMs = 0;
    for (int tick = 0; tick < PanelPace::busyTicksAfterChange; ++tick)
        nextLookMs = editor.lookForChanges();
    EXPECT_EQ (nextLookMs, PanelPace::restingTicks * PanelPace::tickMs);
    set ("vcf_freq", 2.0f);
    EXPECT_EQ (editor.lookForChanges(), PanelPace::tickMs);
}

// Off screen (made, not yet in a window) the looks come from a timer of their own, at the pace
// each look asks for.
TEST (DisplayTicksTest, WithoutAWindowATimerLooksAtTheAskedPace)
{
    juce::Component panel;
    int looks = 0;
    DisplayTicks ticks (panel, 33, [&looks] { return ++looks == 1 ? 132 : 0; });
    EXPECT_FALSE (ticks.ridesFrames());
    EXPECT_EQ (ticks.intervalMs(), 33);
    ticks.lookNow();
    EXPECT_EQ (ticks.intervalMs(), 132);
    ticks.lookNow();
    EXPECT_EQ (ticks.intervalMs(), 1) << "a look never asks for a busy loop";
    EXPECT_EQ (looks, 2);
}

// A display that reports no refresh rate would have the framework's windows run 100 frames a
// second; it is given the common 60. A display that reports its rate keeps it.
TEST (DisplayTicksTest, DisplaysWithoutARateArePacedAtSixtyHz)
{
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    const auto real = displays.displays;
    juce::Displays::Display unrated, unreadable, rated;
    unreadable.verticalFrequencyHz = 0.0;
    rated.verticalFrequencyHz = 144.0;
    displays.displays = { unrated, unreadable, rated };

    DisplayTicks::paceUnratedDisplays();
    const auto paced = displays.displays;
    displays.displays = real;

    ASSERT_EQ (paced.size(), 3);
    EXPECT_EQ (paced[0].verticalFrequencyHz, std::optional<double> (60.0));
    EXPECT_EQ (paced[1].verticalFrequencyHz, std::optional<double> (60.0));
    EXPECT_EQ (paced[2].verticalFrequencyHz, std::optional<double> (144.0));
}

TEST (PanelPaceTest, BusyForASecondAfterAChangeThenRestsUntilTheNextBlink)
{
    PanelPace pace;
    EXPECT_EQ (pace.next (true, 0), 1);
    for (int tick = 1; tick < PanelPace::busyTicksAfterChange; ++tick)
        EXPECT_EQ (pace.next (false, 0), 1) << tick;
    EXPECT_EQ (pace.next (false, 0), PanelPace::restingTicks);
    EXPECT_EQ (pace.elapsedTicks(), PanelPace::restingTicks);
    EXPECT_EQ (pace.next (false, 2), 2) << "wakes for the blink";
    EXPECT_EQ (pace.next (false, 9), PanelPace::restingTicks);
    EXPECT_EQ (pace.next (true, 0), 1);
}

// A resting panel shows every blink of the LFO's LED: at 7.3 Hz a half period lasts about two
// ticks, and looking only every resting period would swallow most blinks.
TEST_F (EditorTest, RestingPanelShowsEveryBlink)
{
    setModel (2);
    set ("sec_lfo", 1.0f);
    set ("lfo_rate", 10.0f);
    int nextLookMs = editor.lookForChanges();
    editor.repainted.clear();
    int ticks = 0, looks = 0, blinks = 0;
    while (ticks < 400)
    {
        ticks += nextLookMs / PanelPace::tickMs;
        ++looks;
        nextLookMs = editor.lookForChanges();
        blinks += editor.repainted.containsRectangle (rect (kr417::lfoLed)) ? 1 : 0;
        editor.repainted.clear();
    }
    const double step = (10.0 * 0.7 + 0.3) / 30.0;
    EXPECT_NEAR (blinks, std::floor ((1 + ticks) * step / 0.5), 1.0);
    EXPECT_LT (looks, ticks) << "the panel rests between blinks";
}

// Everything that changes on the panel lies in what is painted again, and nothing else is.
TEST_F (PanelDamageTest, MovedFaderRepaintsItsColumnAndTheLcd)
{
    set ("vcf_freq", 2.0f);
    editor.lookForChanges();
    editor.repainted.clear();
    const auto before = paint();
    mouse.press (439, 189);
    editor.lookForChanges();
    const auto after = paint();
    mouse.release();

    const auto& freq = kr417::faderTable[9];
    juce::RectangleList<int> expected (juce::Rectangle<int> (freq.x, kr417::faderTopY, kr417::faderCapWidth,
                                                            kr417::faderTravel + kr417::faderCapHeight));
    expected.add (rect (kr417::mainLcdTextBox).expanded (0, 0).withTrimmedRight (-1).withTrimmedBottom (-1)); // with its shadow
    EXPECT_EQ (pixelsIn (editor.repainted), pixelsIn (expected));
    for (const auto& r : editor.repainted)
        EXPECT_TRUE (expected.containsRectangle (r)) << r.toString();
    EXPECT_EQ (changesOutside (before, after, editor.repainted), 0);
    EXPECT_FALSE (differingArea (before, after).isEmpty());
}

TEST_F (PanelDamageTest, HeldKeyRepaintsTheKeyAndItsLed)
{
    const auto before = paint();
    mouse.press (84, 505);
    editor.lookForChanges();
    const auto after = paint();
    mouse.release();
    const auto& keys = kr417::keyboardFor (true);
    EXPECT_EQ (pixelsIn (editor.repainted), 15 * 23 + 7 * 7);
    EXPECT_TRUE (editor.repainted.containsRectangle (rect (keys.whiteKey (0))));
    EXPECT_EQ (changesOutside (before, after, editor.repainted), 0);
    EXPECT_FALSE (differingArea (before, after).isEmpty());
}
} // namespace
