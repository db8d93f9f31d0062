/*
 * Decodes every embedded skin picture and checks its size and alpha, both at normal and at sharp
 * density. It then compares pictures pixel by pixel: each lit picture against its base, each step
 * sheet's lit strips against its off and plain strips, the section layers against their bases. The
 * rectangles for these comparisons come from the layout tables (buttonTable, sectionTable,
 * switchTable, the keyboards and stepview). Last, it round-trips synthetic pictures through
 * PackedPicture::pack and unpack, and feeds unpack cut or altered data, which it must refuse.
 */
#include "editor/layout/ControlTables.h"
#include "editor/skin/EmbeddedAssets.h"
#include "editor/layout/KeyboardLayout.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/layout/PanelModels.h"
#include "editor/skin/PackedPicture.h"
#include "editor/skin/SkinAssets.h"
#include "editor/layout/StepViewLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace kr417;

// One expected picture: which asset, its size at normal density, and whether it carries an alpha
// channel.
struct PictureCase
{
    SkinAsset asset;
    int width, height;
    bool transparent;
};

void PrintTo (const PictureCase& c, std::ostream* os) { *os << skinAssetFiles[static_cast<std::size_t> (c.asset)]; }

// gtest accepts only letters, digits and underscores in test names, so the dots in the asset's
// file name become underscores.
std::string pictureCaseName (const ::testing::TestParamInfo<PictureCase>& test)
{
    return juce::String (skinAssetFiles[static_cast<std::size_t> (test.param.asset)]).replace (".", "_").toStdString();
}

class SkinPictureTest : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P (SkinPictureTest, HasItsSizeAndAlpha)
{
    const auto [asset, width, height, transparent] = GetParam();
    const auto image = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (asset)]);
    ASSERT_TRUE (image.isValid()) << skinAssetFiles[static_cast<std::size_t> (asset)];
    EXPECT_EQ (image.getWidth(), width);
    EXPECT_EQ (image.getHeight(), height);
    EXPECT_EQ (image.hasAlphaChannel(), transparent);
    // A transparent picture must hold both fully clear and fully opaque pixels, so an alpha
    // channel that is present but unused still fails.
    if (transparent)
    {
        int clear = 0, opaque = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto alpha = image.getPixelAt (x, y).getAlpha();
                clear += alpha == 0 ? 1 : 0;
                opaque += alpha == 255 ? 1 : 0;
            }
        EXPECT_GT (clear, 0);
        EXPECT_GT (opaque, 0);
    }
}

// The sharp set for large panels: the same picture with twice the pixels each way, marked so
// the editor copies its rectangles at the right place.
TEST_P (SkinPictureTest, SharpVersionHasTwiceThePixels)
{
    const auto [asset, width, height, transparent] = GetParam();
    // Both sides of the sharp picture must be sharpPictureDensity times the base size.
    // pictureDensity must also read that factor back from the image itself.
    const auto image = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (asset)], sharpPictureDensity);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), width * sharpPictureDensity);
    EXPECT_EQ (image.getHeight(), height * sharpPictureDensity);
    EXPECT_EQ (image.hasAlphaChannel(), transparent);
    EXPECT_EQ (pictureDensity (image), sharpPictureDensity);
}

// The three step sheets use the step view's sheet size rather than the 800 × 540 panel size.
INSTANTIATE_TEST_SUITE_P (
    All, SkinPictureTest,
    ::testing::Values (PictureCase { mc202Base, 800, 540, false }, PictureCase { mc202Lit, 800, 540, false },
                       PictureCase { mc202FaderCaps, 800, 540, true }, PictureCase { mc202SwitchCaps, 800, 540, true },
                       PictureCase { mc202KnobStrip, 320, 80, false }, PictureCase { bassboyBase, 800, 540, false },
                       PictureCase { bassboyLit, 800, 540, false }, PictureCase { bassboySectionLayer, 800, 540, false },
                       PictureCase { bassboyCaps, 800, 540, true }, PictureCase { bassboyKnobStrip, 320, 80, false },
                       PictureCase { tb303Base, 800, 540, false }, PictureCase { tb303Lit, 800, 540, false },
                       PictureCase { tb303Plain, 800, 540, false }, PictureCase { tb303KnobStrip, 320, 80, false },
                       PictureCase { polyBadgeStrip, 99, 30, true }, PictureCase { faceStrip, 47, 400, true },
                       PictureCase { mc202Steps, stepview::sheetWidth, stepview::sheetHeight, false },
                       PictureCase { bassboySteps, stepview::sheetWidth, stepview::sheetHeight, false },
                       PictureCase { tb303Steps, stepview::sheetWidth, stepview::sheetHeight, false }),
    pictureCaseName);

// Collects every rectangle where the lit picture must differ from the base: four LEDs, the step
// view's switch button, each button area, and each key. The key LEDs are added only when the
// keyboard chosen for this model has them.
std::vector<PixelRect> litPlaces (int model)
{
    std::vector<PixelRect> places { lfoLed, sequencerLed, effectsLed, syncLed, stepview::switchButton };
    for (const auto& button : buttonTable)
        places.push_back (button.area);
    // keyboardFor gets true for every model except mc202Model.
    const auto& keys = keyboardFor (model != mc202Model);
    for (int k = 0; k < whiteKeyCount; ++k)
    {
        places.push_back (keys.whiteKey (k));
        if (keys.hasLeds)
            places.push_back (keys.whiteLed (k));
    }
    for (int b = 0; b < blackKeyCount; ++b)
    {
        places.push_back (keys.blackKey (b));
        if (keys.hasLeds)
            places.push_back (keys.blackLed (b));
    }
    return places;
}

struct LitCase
{
    int model;
    SkinAsset base, lit;
};

void PrintTo (const LitCase& c, std::ostream* os) { *os << "model " << c.model; }

class LitPictureTest : public ::testing::TestWithParam<LitCase>
{
};

// Outside the sections (whose labels the base dims) and the caps the TB-303's lit picture carries,
// the lit picture differs from the base exactly at the buttons, LEDs and keys.
TEST_P (LitPictureTest, DiffersExactlyWhereButtonsLedsAndKeysAre)
{
    const auto [model, baseAsset, litAsset] = GetParam();
    const auto base = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (baseAsset)]);
    const auto lit = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (litAsset)]);
    ASSERT_TRUE (base.isValid() && lit.isValid());

    const auto places = litPlaces (model);
    std::vector<PixelRect> ignored;
    // Models other than mc202Model also ignore every section area and every switch cap source,
    // since their base dims section labels and caps appear in the lit picture.
    if (model != mc202Model)
    {
        for (const auto& section : sectionTable)
            ignored.push_back (section.area);
        for (const auto& entry : switchTable)
            ignored.push_back (entry.capSource);
    }
    const auto inAny = [] (const std::vector<PixelRect>& rects, int x, int y)
    {
        return std::any_of (rects.begin(), rects.end(), [x, y] (const auto& r) { return r.contains (x, y); });
    };

    // Counts changed pixels per place. A pixel inside two overlapping places counts for both.
    std::vector<int> changedPerPlace (places.size(), 0);
    int strayPixels = 0;
    for (int y = 0; y < editorHeight; ++y)
        for (int x = 0; x < editorWidth; ++x)
        {
            if (base.getPixelAt (x, y) == lit.getPixelAt (x, y))
                continue;
            bool placed = false;
            for (std::size_t p = 0; p < places.size(); ++p)
                if (places[p].contains (x, y))
                {
                    ++changedPerPlace[p];
                    placed = true;
                }
            // A changed pixel outside every place and every ignored area counts as stray.
            if (! placed && ! inAny (ignored, x, y))
                ++strayPixels;
        }
    // No pixel may change outside the expected places, and each place needs at least one changed
    // pixel, so a lit part missing from the picture also fails.
    EXPECT_EQ (strayPixels, 0);
    for (std::size_t p = 0; p < places.size(); ++p)
        EXPECT_GT (changedPerPlace[p], 0) << "place " << p << " at " << places[p].x << "," << places[p].y;
}

INSTANTIATE_TEST_SUITE_P (Models, LitPictureTest,
                          ::testing::Values (LitCase { mc202Model, mc202Base, mc202Lit },
                                             LitCase { bassboyModel, bassboyBase, bassboyLit },
                                             LitCase { tb303Model, tb303Base, tb303Lit }));

// The step view copies each cell from its look's strip and the lit parts from the lit strip over
// the plain strip: a lit strip differs from its off strip exactly at every step's gate LED,
// accent and slide tie, and outside the cells every strip is the plain one, so no copy leaves a seam.
TEST (SkinPictures, StepSheetsLightExactlyTheLitPartsOfEveryStep)
{
    namespace layout = stepview;
    for (const auto asset : { mc202Steps, bassboySteps, tb303Steps })
    {
        const auto sheet = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (asset)]);
        ASSERT_TRUE (sheet.isValid());
        // Reads a pixel given in strip coordinates from another band of the same sheet, shifted by
        // the band's offset from layout::strip. For example, strip.x + 3 in band off reads off.x +
        // 3.
        const auto at = [&sheet] (const PixelRect& band, int x, int y)
        { return sheet.getPixelAt (band.x + x - layout::strip.x, band.y + y - layout::strip.y); };
        // The plain look's off strip, against which every other strip's area outside the cells
        // must match.
        const auto plain = layout::sheetStrip (layout::plainLook, false);
        for (int look = 0; look < layout::numLooks; ++look)
        {
            const auto off = layout::sheetStrip (look, false), on = layout::sheetStrip (look, true);
            // Three counters per step, at index 3 × step + part, with parts 0, 1 and 2 being the
            // gate LED, the accent lamp and the slide tie; step 2's slide tie is slot 8.
            std::vector<int> litPixels (layout::numSteps * 3, 0);
            int stray = 0, seams = 0;
            for (int y = layout::strip.y; y < layout::strip.bottom(); ++y)
                for (int x = layout::strip.x; x < layout::strip.right(); ++x)
                {
                    bool inCell = false, inLitPart = false;
                    for (int s = 0; s < layout::numSteps; ++s)
                    {
                        inCell = inCell || layout::cell (s).contains (x, y);
                        const PixelRect parts[] { layout::inCell (s, layout::gateLed), layout::inCell (s, layout::accentLamp),
                                                  layout::inCell (s, layout::slideTie) };
                        for (int p = 0; p < 3; ++p)
                            if (parts[p].contains (x, y))
                            {
                                inLitPart = true;
                                litPixels[static_cast<std::size_t> (3 * s + p)] += at (off, x, y) != at (on, x, y) ? 1 : 0;
                            }
                    }
                    // A pixel that differs between off and on outside every lit part counts as
                    // stray.
                    stray += ! inLitPart && at (off, x, y) != at (on, x, y) ? 1 : 0;
                    // Outside every cell and lit part, the off strip must equal the plain strip,
                    // pixel for pixel.
                    seams += ! inCell && ! inLitPart && at (off, x, y) != at (plain, x, y) ? 1 : 0;
                }
            EXPECT_EQ (stray, 0) << skinAssetFiles[static_cast<std::size_t> (asset)] << " look " << look;
            EXPECT_EQ (seams, 0) << skinAssetFiles[static_cast<std::size_t> (asset)] << " look " << look;
            for (std::size_t p = 0; p < litPixels.size(); ++p)
                EXPECT_GT (litPixels[p], 0) << skinAssetFiles[static_cast<std::size_t> (asset)] << " look " << look
                                            << " step " << p / 3 << " part " << p % 3;
        }
    }
}

TEST (SkinPictures, BassboySectionLayerIsItsLitPicture)
{
    // The section layer must match the bassboy lit picture at every panel pixel. ASSERT stops at
    // the first mismatch, so only one position is reported.
    const auto lit = decodeEmbeddedImage (skinAssetFiles[bassboyLit]);
    const auto layer = decodeEmbeddedImage (skinAssetFiles[bassboySectionLayer]);
    for (int y = 0; y < editorHeight; ++y)
        for (int x = 0; x < editorWidth; ++x)
            ASSERT_EQ (lit.getPixelAt (x, y), layer.getPixelAt (x, y)) << x << "," << y;
}

// A section's button rectangle must differ between base and upper layer exactly when
// sectionHasButton says that model's section has a button.
TEST (SkinPictures, SectionButtonsArePressedOnlyInTheSectionLayers)
{
    struct Layers
    {
        int model;
        SkinAsset base, upper;
    };
    for (const auto& [model, baseAsset, upperAsset] :
         { Layers { bassboyModel, bassboyBase, bassboySectionLayer }, Layers { tb303Model, tb303Base, tb303Lit } })
    {
        const auto base = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (baseAsset)]);
        const auto upper = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (upperAsset)]);
        for (std::size_t s = 0; s < sectionTable.size(); ++s)
        {
            const auto& b = sectionTable[s].button;
            bool differs = false;
            for (int y = b.y; y < b.bottom(); ++y)
                for (int x = b.x; x < b.right(); ++x)
                    differs = differs || base.getPixelAt (x, y) != upper.getPixelAt (x, y);
            EXPECT_EQ (differs, sectionHasButton (model, static_cast<int> (s))) << "model " << model << " section " << s;
        }
    }
}

// A picture with long runs of one colour (longer than one run can hold), rows of changing
// pixels and see-through pixels, at an odd width.
juce::Image runsAndGradients (juce::Image::PixelFormat format)
{
    // The odd width of 301 and the long flat fill test a row's edge and runs longer than one run
    // can hold. The true argument starts the picture cleared.
    juce::Image picture (format, 301, 250, true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colour (0xff203040));
    g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0.0f, 120.0f, juce::Colours::blue, 301.0f, 180.0f, false));
    g.fillRect (0, 120, 301, 60);
    g.setColour (juce::Colours::white.withAlpha (0.4f));
    g.fillEllipse (40.5f, 30.5f, 90.0f, 70.0f);
    // Only ARGB gets the cleared block, as RGB has no alpha to clear.
    if (format == juce::Image::ARGB)
        picture.clear ({ 200, 0, 101, 100 }); // fully see-through
    return picture;
}

// Packing and unpacking must keep the pixel format, the bounds and every pixel unchanged, for both
// RGB and ARGB.
TEST (PackedPictureTest, OpensAsThePictureItWasPackedFrom)
{
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        const auto picture = runsAndGradients (format);
        const auto packed = PackedPicture::pack (picture);
        const auto opened = PackedPicture::unpack (packed.getData(), packed.getSize());
        ASSERT_TRUE (opened.isValid());
        EXPECT_EQ (opened.getFormat(), format);
        ASSERT_EQ (opened.getBounds(), picture.getBounds());
        int differing = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                differing += picture.getPixelAt (x, y) != opened.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << (format == juce::Image::RGB ? "RGB" : "ARGB");
    }
}

TEST (PackedPictureTest, DamagedDataOpensAsNoPicture)
{
    const auto packed = PackedPicture::pack (runsAndGradients (juce::Image::ARGB));
    const auto* bytes = static_cast<const char*> (packed.getData());
    // Cut lengths from empty to half the packed size must all unpack to an invalid image.
    for (const size_t length : { size_t (0), size_t (3), size_t (12), size_t (13), packed.getSize() / 2 })
        EXPECT_FALSE (PackedPicture::unpack (bytes, length).isValid()) << length << " bytes";
    // Each change goes into a copy, so the next case still starts from the untouched packed data.
    auto wrongSize = packed;
    static_cast<char*> (wrongSize.getData())[5] = 0x7f; // a width of millions
    EXPECT_FALSE (PackedPicture::unpack (wrongSize.getData(), wrongSize.getSize()).isValid());
    auto wrongMagic = packed;
    // A different first byte must also be refused.
    static_cast<char*> (wrongMagic.getData())[0] = 'P';
    EXPECT_FALSE (PackedPicture::unpack (wrongMagic.getData(), wrongMagic.getSize()).isValid());
}
} // namespace
