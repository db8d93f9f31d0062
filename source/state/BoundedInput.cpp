#include "state/BoundedInput.h"

#include "state/RawFileNames.h"
#include "state/XmlShape.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedInput
{
namespace
{
bool isSmallRegularFile (const struct stat& info)
{
    return S_ISREG (info.st_mode) && info.st_size <= maximumFileBytes;
}

// Closes the descriptor on every way out.
struct Descriptor
{
    explicit Descriptor (int value) : fd (value) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    const int fd;
};

// XML allows each attribute name once per element. The framework's parser keeps every copy, and
// its readers then disagree about which one counts (the parameter tree binds a parameter by the
// first "id", a saved state keeps the last), so such a state would save as another one.
bool attributesAreUnique (const juce::XmlElement& element)
{
    juce::NamedValueSet attributes;
    attributes.setFromXmlAttributes (element);
    // Equal names share one pooled string, so their addresses sort together.
    std::vector<const void*> names;
    names.reserve (static_cast<size_t> (attributes.size()));
    for (int i = 0; i < attributes.size(); ++i)
        names.push_back (attributes.getName (i).getCharPointer().getAddress());
    std::sort (names.begin(), names.end());
    if (std::adjacent_find (names.begin(), names.end()) != names.end())
        return false;

    for (const auto* child : element.getChildIterator())
        if (! attributesAreUnique (*child))
            return false;
    return true;
}
} // namespace

std::optional<juce::MemoryBlock> readFile (const juce::File& file)
{
    const auto path = RawFileNames::encode (file.getFullPathName());
    struct stat before {};
    if (path.empty() || ::stat (path.c_str(), &before) != 0 || ! isSmallRegularFile (before))
        return std::nullopt;

    // Non-blocking, and checked again once open: the name may have been swapped for a FIFO or
    // a device in between.
    const Descriptor input (::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (input.fd < 0 || ::fstat (input.fd, &opened) != 0 || ! isSmallRegularFile (opened))
        return std::nullopt;

    // One byte more than the limit shows a file that grew past it while being read.
    juce::MemoryBlock data (static_cast<size_t> (maximumFileBytes) + 1);
    size_t size = 0;
    while (size < data.getSize())
    {
        const auto n = ::read (input.fd, static_cast<char*> (data.getData()) + size, data.getSize() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        size += static_cast<size_t> (n);
    }
    if (size > static_cast<size_t> (maximumFileBytes))
        return std::nullopt;
    data.setSize (size);
    return data;
}

juce::String refusalOf (const juce::String& text)
{
    // Counted by bytes: the character pointer's steps are what is not yet known to be safe.
    const auto bytes = std::strlen (text.toRawUTF8());
    if (static_cast<juce::int64> (bytes) > maximumFileBytes)
        return "larger than " + juce::String (maximumFileBytes) + " bytes";
    if (! juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), static_cast<int> (bytes)))
        return "not UTF-8 text";

    switch (XmlShape::walk (text, { maximumXmlDepth, maximumXmlNodes, maximumXmlAttributeWork }))
    {
        case XmlShape::Verdict::withinLimits:
            return {};
        case XmlShape::Verdict::tooDeep:
            return "nested deeper than " + juce::String (maximumXmlDepth) + " elements";
        case XmlShape::Verdict::tooManyNodes:
            return "more than " + juce::String (maximumXmlNodes) + " elements and attributes";
        case XmlShape::Verdict::tooManyReferences:
            return "attribute values too full of character references";
        case XmlShape::Verdict::notFollowed:
            break;
    }
    return "not one XML element of plain tags and attributes";
}

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
{
    if (refusalOf (text).isNotEmpty())
        return nullptr;

    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty() || element == nullptr || ! attributesAreUnique (*element))
        return nullptr;
    return element;
}

std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size)
{
    if (size > static_cast<size_t> (maximumFileBytes))
        return nullptr;
    return parseXml (juce::String::createStringFromData (data, static_cast<int> (size)));
}

std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file)
{
    const auto data = readFile (file);
    if (! data)
        return nullptr;
    return parseXmlBytes (data->getData(), data->getSize());
}

std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (textLength <= 0)
        return nullptr;
    return parseXml (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, std::min (sizeInBytes - 8, textLength)));
}
} // namespace BoundedInput
