#include "state/StateFormat.h"

#include "state/BanksAttribute.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace
{
const juce::Identifier stateType { "PARAMS" };
const juce::Identifier banksAttribute { "banks" };
const juce::Identifier idAttribute { "id" };
const juce::Identifier valueAttribute { "value" };

juce::String encodeBanks (const kr417::PatternBanks::Blob& blob)
{
    return juce::Base64::toBase64 (blob.data(), blob.size());
}

// A value as the parameter tree reads it: the framework's parser takes "nan" and "inf" too.
bool holdsFiniteValue (const juce::ValueTree& child)
{
    const auto* value = child.getPropertyPointer (valueAttribute);
    return value == nullptr || std::isfinite (static_cast<float> (*value));
}

// The state's parameters under the tree's own type, whatever the root's tag, so that every
// state written later reads back. A child whose value is not a finite number counts as missing.
juce::ValueTree parameterTreeFrom (const juce::XmlElement& state)
{
    juce::ValueTree tree (stateType);
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (state), nullptr);
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (! holdsFiniteValue (tree.getChild (i)))
            tree.removeChild (i, nullptr);
    return tree;
}
} // namespace

std::optional<kr417::PatternBanks::Blob> decodeBanksAttribute (const juce::XmlElement& state)
{
    if (! state.hasAttribute (banksAttribute))
        return std::nullopt;

    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, state.getStringAttribute (banksAttribute)))
        return std::nullopt;
    if (decoded.getDataSize() != kr417::PatternBanks::blobSize)
        return std::nullopt;

    kr417::PatternBanks::Blob blob {};
    std::memcpy (blob.data(), decoded.getData(), blob.size());
    return blob;
}

namespace StateFormat
{
std::unique_ptr<juce::XmlElement> write (juce::AudioProcessorValueTreeState& parameters,
                                         const kr417::PatternBanks::Blob& banks)
{
    auto tree = parameters.copyState();
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        auto* parameter = parameters.getParameter (child.getProperty (idAttribute).toString());
        // The tree holds what a loaded file held until the parameter moves: nothing for one the
        // file left out ("poly"), or the file's own text ("60 junk", read as 60). Every parameter
        // is saved as it is now, in the framework's number form.
        if (parameter != nullptr)
            child.setProperty (valueAttribute, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        // A host may have automated a parameter to NaN; a saved state holds its default instead.
        if (holdsFiniteValue (child))
            continue;
        if (parameter != nullptr)
            child.setProperty (valueAttribute, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        else
            tree.removeChild (i, nullptr);
    }

    auto state = tree.createXml();
    if (state != nullptr)
        state->setAttribute (banksAttribute, encodeBanks (banks));
    return state;
}

std::optional<kr417::PatternBanks::Blob> applyParameters (juce::AudioProcessorValueTreeState& parameters,
                                                          const juce::XmlElement& state,
                                                          const juce::StringArray& laterParameterIds)
{
    auto tree = parameterTreeFrom (state);
    // A parameter added after the state was saved takes its default, not the current value.
    for (const auto& id : laterParameterIds)
        if (! tree.getChildWithProperty (idAttribute, id).isValid())
            if (auto* parameter = parameters.getParameter (id))
                tree.appendChild (juce::ValueTree ("PARAM", {
                                      { idAttribute, id },
                                      { valueAttribute, parameter->convertFrom0to1 (parameter->getDefaultValue()) } }),
                                  nullptr);
    parameters.replaceState (tree);

    // replaceState skips a parameter whose rounded value already matches, which would keep a
    // value a host left between two steps (a switch at 0.7); every parameter the state names is
    // set anew, one named without a value to its default, as the tree reads it.
    for (const auto& child : tree)
        if (auto* parameter = parameters.getParameter (child.getProperty (idAttribute).toString()))
        {
            const auto* value = child.getPropertyPointer (valueAttribute);
            parameter->setValueNotifyingHost (value != nullptr ? parameter->convertTo0to1 (static_cast<float> (*value))
                                                               : parameter->getDefaultValue());
        }

    return decodeBanksAttribute (state);
}
} // namespace StateFormat
