#include "state/BoundedInput.h"
#include "state/XmlShape.h"

#include <gtest/gtest.h>

// What the framework's XML parser may be given: text it reads quickly and safely, whatever an
// input from outside holds.
namespace
{
juce::String repeated (const char* piece, int times) { return juce::String::repeatedString (piece, times); }

struct ShapeCase
{
    const char* name;
    juce::String text;
    XmlShape::Verdict verdict;
};

using Verdict = XmlShape::Verdict;

// Limits in this table: depth 3, six nodes, an attribute work of 100.
const XmlShape::Limits smallLimits { 3, 6, 100 };

const ShapeCase shapeCases[] {
    { "SixNodes", "<a x=\"1\"><b/><b/><b/><b/></a>", Verdict::withinLimits },
    { "SevenElements", "<a>" + repeated ("<b/>", 6) + "</a>", Verdict::tooManyNodes },
    { "AttributesAreNodes", "<a x=\"1\" y=\"2\" z=\"3\"><b u=\"4\" v=\"5\" w=\"6\"/></a>", Verdict::tooManyNodes },
    { "CdataSectionsAreNodes", "<a>" + repeated ("<![CDATA[x]]>", 6) + "</a>", Verdict::tooManyNodes },
    { "CommentsAreNot", "<a>" + repeated ("<!--x-->", 20) + "</a>", Verdict::withinLimits },
    { "TooDeep", "<a><b><c><d></d></c></b></a>", Verdict::tooDeep },
    { "UnquotedAttribute", "<a x=1/>", Verdict::notFollowed },
    // A value without references is one piece: its bytes.
    { "PlainValueOfAHundredBytes", "<a x=\"" + repeated ("x", 100) + "\"/>", Verdict::withinLimits },
    // Five references in 20 bytes: 5 x 20; six in 24: 6 x 24.
    { "FiveReferences", "<a x=\"" + repeated ("&lt;", 5) + "\"/>", Verdict::withinLimits },
    { "SixReferences", "<a x=\"" + repeated ("&lt;", 6) + "\"/>", Verdict::tooManyReferences },
    // Plain runs between references are pieces too: seven pieces in 20 bytes.
    { "RunsBetweenReferences", "<a x=\"xx&lt;xx&lt;xx&lt;xx\"/>", Verdict::tooManyReferences },
    { "NumberedReferences", "<a x=\"" + repeated ("&#60;", 5) + "\"/>", Verdict::tooManyReferences },
    // Summed over the values: 3 x 12 each.
    { "TwoValues", "<a x=\"&lt;&lt;&lt;\" y=\"&lt;&lt;&lt;\"/>", Verdict::withinLimits },
    { "ThreeValues", "<a x=\"&lt;&lt;&lt;\" y=\"&lt;&lt;&lt;\" z=\"&lt;&lt;&lt;\"/>", Verdict::tooManyReferences },
    // The parser gathers element text in one stream: references there cost nothing extra.
    { "ReferencesInText", "<a>" + repeated ("&lt;", 1000) + "</a>", Verdict::withinLimits },
};

void PrintTo (const ShapeCase& c, std::ostream* out) { *out << c.name; }

class Shape : public ::testing::TestWithParam<ShapeCase>
{
};

struct RefusalCase
{
    const char* name;
    juce::String text;
    const char* reason;
};

// Text whose last character claims more bytes than are left, as a host's state blob can hold.
juce::String endsInsideACharacter()
{
    const char bytes[] = "<a x=\"1\"/>\xf0";
    return juce::String::fromUTF8 (bytes, static_cast<int> (sizeof (bytes) - 1));
}

juce::String children (int count) { return "<PARAMS>" + repeated ("<P/>", count - 1) + "</PARAMS>"; }

juce::String referencesInAnAttribute (int count) { return "<PARAMS banks=\"" + repeated ("&lt;", count) + "\"/>"; }

const RefusalCase refusalCases[] {
    // The file of the report: one attribute filled with "&lt;" up to the size limit.
    { "AMebibyteOfReferencesInAnAttribute", referencesInAnAttribute ((1 << 18) - 8),
      "attribute values too full of character references" },
    // A value of 92 KB written as references is the most one value may hold: 23170 x 92680.
    { "NinetyTwoKilobytesOfReferences", referencesInAnAttribute (23170), "" },
    { "OneReferenceMore", referencesInAnAttribute (23171), "attribute values too full of character references" },
    { "EightyThousandElements", children (80000), "more than 4096 elements and attributes" },
    { "ElementsAtTheLimit", children (4096), "" },
    { "OneElementMore", children (4097), "more than 4096 elements and attributes" },
    { "EndsInsideACharacter", endsInsideACharacter(), "not UTF-8 text" },
    { "ByteThatStartsNoCharacter", juce::String::fromUTF8 ("<a x=\"\xbf\"/>", 10), "not UTF-8 text" },
    { "ThirtyThreeDeep", repeated ("<a>", 33) + repeated ("</a>", 33), "nested deeper than 32 elements" },
    { "DocumentType", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "not one XML element of plain tags and attributes" },
};

void PrintTo (const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public ::testing::TestWithParam<RefusalCase>
{
};
} // namespace

TEST_P (Shape, TheWalkMeasuresWhatTheParserWouldSpend)
{
    EXPECT_EQ (XmlShape::walk (GetParam().text, smallLimits), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P (XmlLimits, Shape, ::testing::ValuesIn (shapeCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_P (Refusal, TheReaderNamesWhyItRefusesAText)
{
    const auto& c = GetParam();
    EXPECT_EQ (BoundedInput::refusalOf (c.text), juce::String (c.reason));
    EXPECT_EQ (BoundedInput::parseXml (c.text) == nullptr, juce::String (c.reason).isNotEmpty());
}

INSTANTIATE_TEST_SUITE_P (XmlLimits, Refusal, ::testing::ValuesIn (refusalCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Element text full of references is still read, and decoded whole.
TEST (XmlLimits, AMebibyteOfReferencesInElementTextIsDecoded)
{
    constexpr int count = (1 << 18) - 8;
    const auto element = BoundedInput::parseXml ("<a>" + repeated ("&lt;", count) + "</a>");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getAllSubText(), repeated ("<", count));
}

// A host's state blob whose text ends inside a character is refused before anything steps
// through it.
TEST (XmlLimits, AStateBlobEndingInsideACharacterIsRefused)
{
    const char text[] = "<PARAMS/>\xf0";
    juce::MemoryOutputStream blob;
    blob.write ("VC2!", 4);
    blob.writeInt (static_cast<int> (sizeof (text) - 1));
    blob.write (text, sizeof (text) - 1);
    EXPECT_EQ (BoundedInput::readStateBlob (blob.getData(), static_cast<int> (blob.getDataSize())), nullptr);

    // The same blob with the stray byte left out loads.
    EXPECT_NE (BoundedInput::readStateBlob (blob.getData(), static_cast<int> (blob.getDataSize()) - 1), nullptr);
}
