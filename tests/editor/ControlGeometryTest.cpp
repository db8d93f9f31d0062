/*
 * Paints the editor with one parameter set and checks, pixel by pixel against the skin's images,
 * where a fader cap, knob frame, switch cap or poly badge lands. Each case sets the model and a
 * parameter through the EditorTest fixture, paints, and checks that the expected rectangle is a
 * copy of the skin image taken from a given source point. A second check shifts the copy by one
 * pixel or one frame and expects no match. firstChangedRow pins the top edge: the first row in a
 * strip that differs from the underlay must be where the cap starts.
 */
#include "EditorFixture.h"

#include "editor/skin/EmbeddedAssets.h"
#include "editor/layout/PanelModels.h"
#include "editor/skin/SkinAssets.h"

#include <algorithm>

namespace
{
struct FaderCase
{
    float value;
    int capTop;
};

void PrintTo (const FaderCase& c, std::ostream* os) { *os << "value " << c.value << " top " << c.capTop; }

class FaderCapTest : public EditorTest, public ::testing::WithParamInterface<FaderCase>
{
};

// The window from row 150, 120 rows tall, covers every cap top in the table, so the first row
// differing from the base image is the cap's top edge and nothing above it.
TEST_P (FaderCapTest, CapTopFollowsTheValue)
{
    setModel (kr417::mc202Model);
    const auto [value, capTop] = GetParam();
    const auto& freq = kr417::faderTable[9];
    set (freq.parameterId, value);
    const auto painted = paint();
    const auto& skin = editor.currentSkin();

    const juce::Rectangle<int> cap (freq.x, capTop, kr417::faderCapWidth, kr417::faderCapHeight);
    const juce::Point<int> source (freq.x, skin.faderCapSourceY);
    EXPECT_TRUE (picture::showsCopy (painted, skin.baseImage, skin.faderCapImage, cap, source));
    // A copy one row lower must not match, so the cap's position is exact to the pixel and not
    // merely overlapping.
    EXPECT_FALSE (picture::showsCopy (painted, skin.baseImage, skin.faderCapImage, cap.translated (0, 1), source));
    EXPECT_EQ (picture::firstChangedRow (painted, skin.baseImage, { freq.x, 150, kr417::faderCapWidth, 120 }), capTop);
}

// The cases fit a top of 240 - 8 × value rounded to nearest: 0.06 gives 239.52, so 240; 0.07 gives
// 239.44, so 239. These two cases check the rounding step.
INSTANTIATE_TEST_SUITE_P (Values, FaderCapTest,
                          ::testing::Values (FaderCase { 10.0f, 160 }, FaderCase { 5.0f, 200 }, FaderCase { 0.0f, 240 },
                                             FaderCase { 7.5f, 180 }, FaderCase { 0.06f, 240 }, FaderCase { 0.07f, 239 }));

TEST_F (EditorTest, HoverHighlightCoversExactlyTheCap)
{
    setModel (kr417::mc202Model);
    const auto& freq = kr417::faderTable[9];
    // At 5.0 the cap top is 200, as in the FaderCase table, and the rectangle below is built on
    // that.
    set (freq.parameterId, 5.0f);
    const auto plain = paint();
    // Index 9 is the same fader whose value was set above, so the highlight falls on the cap that
    // was measured.
    editor.gestureToShow().hoveredFader = 9;
    const auto hovered = paint();
    const juce::Rectangle<int> cap (freq.x, 200, kr417::faderCapWidth, kr417::faderCapHeight);
    // The rows above the cap and the 100 rows below it must match the unhovered paint, so the
    // highlight does not spill past the cap.
    EXPECT_TRUE (picture::sameRegion (plain, hovered, { 0, 0, kr417::editorWidth, cap.getY() }));
    EXPECT_TRUE (picture::sameRegion (plain, hovered, { 0, cap.getBottom(), kr417::editorWidth, 100 }));
    for (int y = cap.getY(); y < cap.getBottom(); ++y)
        for (int x = cap.getX(); x < cap.getRight(); ++x)
            EXPECT_GT (hovered.getPixelAt (x, y).getBrightness(), plain.getPixelAt (x, y).getBrightness() - 1.0e-6f);
    EXPECT_FALSE (picture::sameRegion (plain, hovered, cap));
}

struct KnobCase
{
    float normalised;
    int frame;
};

void PrintTo (const KnobCase& c, std::ostream* os) { *os << "normalised " << c.normalised << " frame " << c.frame; }

class KnobFrameTest : public EditorTest, public ::testing::WithParamInterface<KnobCase>
{
};

TEST_P (KnobFrameTest, ShowsTheNearestFrame)
{
    const auto [normalised, frame] = GetParam();
    // Takes a normalised 0..1 value, unlike the set() helper used with the faders' plain values.
    processor.parameterTree().getParameter ("volume")->setValueNotifyingHost (normalised);
    const auto painted = paint();
    const auto& knob = kr417::knobTable[15];
    const auto square = picture::rect (kr417::knobSquare (knob));
    const auto& strip = editor.currentSkin().knobStrip;
    // The strip holds 40×40 frames, eight to a row. For example, frame 9 sits at (40, 40).
    const auto frameAt = [] (int k) { return juce::Point<int> (40 * (k % 8), 40 * (k / 8)); };
    EXPECT_TRUE (picture::sameRegion (painted, square, strip, frameAt (frame)));
    // The modulo wraps frame 15 to frame 0, so the last frame is also checked against a neighbour.
    EXPECT_FALSE (picture::sameRegion (painted, square, strip, frameAt ((frame + 1) % 16)));
}

// The frames fit round(15 × normalised): 0.03 gives 0.45, so frame 0; 0.04 gives 0.6, so frame 1;
// 0.5 gives 7.5, so frame 8.
INSTANTIATE_TEST_SUITE_P (Values, KnobFrameTest,
                          ::testing::Values (KnobCase { 0.0f, 0 }, KnobCase { 0.5f, 8 }, KnobCase { 1.0f, 15 },
                                             KnobCase { 0.03f, 0 }, KnobCase { 0.04f, 1 }, KnobCase { 0.25f, 4 }));

struct SwitchCase
{
    const char* name;
    int model;
    const char* parameterId;
    float value;
    int capY;
};

void PrintTo (const SwitchCase& c, std::ostream* os) { *os << c.name << " model " << c.model << " cap " << c.capY; }

std::string switchCaseName (const ::testing::TestParamInfo<SwitchCase>& test)
{
    // For example, "pwm_src" at 189 becomes "pwmsrcAt189". Each name and capY pair appears once in
    // the table, so the generated test names stay unique.
    return juce::String (test.param.name).removeCharacters ("_").toStdString() + "At" + std::to_string (test.param.capY);
}

class SwitchCapTest : public EditorTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P (SwitchCapTest, CapSitsAtItsPosition)
{
    const auto& c = GetParam();
    setModel (c.model);
    setAllSections (true);
    set (c.parameterId, c.value);
    const auto painted = paint();
    const auto& skin = editor.currentSkin();

    const auto* entry = std::find_if (kr417::switchTable.begin(), kr417::switchTable.end(),
                                      [&c] (const auto& e) { return juce::String (e.name) == c.name; });
    // The case's name must match a switchTable entry; otherwise the entry dereferences below would
    // read past the table.
    ASSERT_NE (entry, kr417::switchTable.end());
    // a gated switch lies in a section that is on: beneath it is the section layer, not the base
    const auto& underlay = entry->gate != kr417::noSection && editor.panelParameters().sectionsAvailable() ? skin.sectionLowerImage
                                                                                          : skin.baseImage;
    const juce::Rectangle<int> cap (entry->capSource.x, c.capY, entry->capSource.width, entry->capSource.height);
    const juce::Point<int> source (entry->capSource.x, entry->capSource.y);
    EXPECT_TRUE (picture::showsCopy (painted, underlay, skin.switchCapImage, cap, source));
    const int firstCapY = entry->capY[0];
    // The window runs from the top of the first position to the bottom of the last, so the first
    // changed row can only be the cap's top.
    const int lastBottom = entry->capY[static_cast<std::size_t> (entry->positions - 1)] + entry->capSource.height;
    EXPECT_EQ (picture::firstChangedRow (painted, underlay,
                                         { cap.getX(), firstCapY, cap.getWidth(), lastBottom - firstCapY }),
               c.capY);
}

INSTANTIATE_TEST_SUITE_P (
    Positions, SwitchCapTest,
    ::testing::Values (SwitchCase { "pwm_src", 0, "pwm_src", 0.0f, 189 }, SwitchCase { "pwm_src", 2, "pwm_src", 1.0f, 197 },
                       SwitchCase { "pwm_src", 1, "pwm_src", 2.0f, 205 }, SwitchCase { "vca_mode", 2, "vca_mode", 0.0f, 189 },
                       SwitchCase { "vca_mode", 0, "vca_mode", 1.0f, 205 }, SwitchCase { "seq_on_sw", 0, "seq_on", 1.0f, 337 },
                       SwitchCase { "seq_on_sw", 2, "seq_on", 0.0f, 353 }, SwitchCase { "fx_on_sw", 1, "fx_on", 1.0f, 337 },
                       SwitchCase { "fx_on_sw", 0, "fx_on", 0.0f, 353 }, SwitchCase { "fx_sync_sw", 2, "fx_sync", 1.0f, 397 },
                       SwitchCase { "fx_sync_sw", 1, "fx_sync", 0.0f, 413 },
                       SwitchCase { "seq_minor_sw", 0, "seq_minor", 0.0f, 341 },
                       SwitchCase { "seq_minor_sw", 2, "seq_minor", 1.0f, 351 }, SwitchCase { "model_sw", 0, "model", 0.0f, 46 },
                       SwitchCase { "model_sw", 1, "model", 1.0f, 50 }, SwitchCase { "model_sw", 2, "model", 2.0f, 55 }),
    switchCaseName);

struct BadgeCase
{
    int model;
    bool poly;
    int x;
    int column;
};

void PrintTo (const BadgeCase& c, std::ostream* os) { *os << "model " << c.model << " poly " << c.poly; }

class PolyBadgeTest : public EditorTest, public ::testing::WithParamInterface<BadgeCase>
{
};

TEST_P (PolyBadgeTest, BadgeInTheModelsStyleAndPlace)
{
    const auto [model, poly, x, column] = GetParam();
    setModel (model);
    set ("poly", poly ? 1.0f : 0.0f);
    const auto painted = paint();
    // the strip as the editor decoded it: the badge copied over the base shows at x and nowhere else
    juce::Image strip = kr417::decodeEmbeddedImage (kr417::skinAssetFiles[kr417::polyBadgeStrip]);
    // The strip holds 33×15 cells: one column per model, with the poly badge in the top row and
    // the other badge 15 pixels below.
    const juce::Point<int> source (33 * column, poly ? 0 : 15);
    const auto& base = editor.currentSkin().baseImage;
    EXPECT_TRUE (picture::showsCopy (painted, base, strip, { x, 48, 33, 15 }, source));
    // The negative check moves the badge one pixel sideways: 588 becomes 589 and 589 becomes 588,
    // so each model's x is pinned exactly.
    EXPECT_FALSE (picture::showsCopy (painted, base, strip, { x == 588 ? 589 : 588, 48, 33, 15 }, source));
}

INSTANTIATE_TEST_SUITE_P (Models, PolyBadgeTest,
                          ::testing::Values (BadgeCase { 0, true, 588, 2 }, BadgeCase { 0, false, 588, 2 },
                                             BadgeCase { 1, true, 589, 0 }, BadgeCase { 1, false, 589, 0 },
                                             BadgeCase { 2, true, 588, 1 }, BadgeCase { 2, false, 588, 1 }));
} // namespace
