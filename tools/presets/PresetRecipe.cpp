/*
 * Turns a recipe text of "key = value" lines into a preset state. parse checks each line against
 * the processor's parameter ids and ranges and two pattern keys, and returns either a Recipe or an
 * error naming the line. build sets the recipe's values on the processor, generates its patterns
 * from the seed and probability, and trims the processor's state XML to the recipe. Both take the
 * same processor, and build changes that processor's state.
 */
#include "presets/PresetRecipe.h"

#include "core/KR417Processor.h"
#include "core/ParameterLayout.h"

#include <algorithm>

namespace PresetRecipe
{
namespace
{
const juce::String seedKey { "patterns.seed" };
const juce::String probabilityKey { "patterns.probability" };
const juce::String skippedParameter { "poly" };

// A character check, not a full parse: it allows only characters a number may hold and needs at
// least one digit, so "-" or "e" alone fail.
bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE")
           && text.retainCharacters ("0123456789").isNotEmpty();
}

juce::String lineError (int lineNumber, const juce::String& what)
{
    return "line " + juce::String (lineNumber) + ": " + what;
}

// A parameter added after the first release is optional in a recipe: a preset without it plays
// it at its default.
bool isLaterParameter (const juce::String& id)
{
    return std::any_of (laterParameterIds.begin(), laterParameterIds.end(), [&] (const char* later) { return id == later; });
}

juce::StringArray recipeParameterIds (KR417Processor& processor)
{
    juce::StringArray ids;
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->paramID != skippedParameter)
                ids.add (withId->paramID);
    return ids;
}
} // namespace

Parsed parse (const juce::String& text, KR417Processor& processor)
{
    const auto ids = recipeParameterIds (processor);
    Recipe recipe;
    bool hasSeed = false, hasProbability = false;
    juce::StringArray seen;

    const auto lines = juce::StringArray::fromLines (text);
    for (int i = 0; i < lines.size(); ++i)
    {
        const int lineNumber = i + 1;
        // Anything after "#" is a comment, so "key = 0.5 # note" reads as value "0.5".
        const auto line = lines[i].upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isEmpty())
            continue;
        if (! line.contains ("="))
            return { std::nullopt, lineError (lineNumber, "expected \"key = value\"") };

        // Split at the first "=", so a value holding a second "=" fails the number check.
        const auto key = line.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();
        if (! isNumber (value))
            return { std::nullopt, lineError (lineNumber, "\"" + value + "\" is not a number") };
        // Duplicates are found by the key's trimmed text, for the two pattern keys as for
        // parameters.
        if (seen.contains (key))
            return { std::nullopt, lineError (lineNumber, "\"" + key + "\" is given twice") };
        seen.add (key);

        if (key == seedKey)
        {
            // Read as a 64-bit integer and cut to 32 bits: 4294967297 becomes 1, and "7.9" reads
            // as 7.
            recipe.patternSeed = static_cast<std::uint32_t> (value.getLargeIntValue());
            hasSeed = true;
        }
        else if (key == probabilityKey)
        {
            recipe.patternProbability = value.getFloatValue();
            hasProbability = recipe.patternProbability >= 0.0f && recipe.patternProbability <= 1.0f;
            if (! hasProbability)
                return { std::nullopt, lineError (lineNumber, "the probability must lie in 0 to 1") };
        }
        else if (ids.contains (key))
        {
            // Checked against the parameter's own range with both ends included; the recipe keeps
            // the value's text, not the float.
            const auto range = processor.parameterTree().getParameterRange (key);
            const auto number = value.getFloatValue();
            if (number < range.start || number > range.end)
                return { std::nullopt, lineError (lineNumber, "\"" + key + "\" is out of range") };
            recipe.values.emplace_back (key, value);
        }
        else
            return { std::nullopt, lineError (lineNumber, "unknown key \"" + key + "\"") };
    }

    // Both pattern keys are required, since build generates the patterns from them.
    if (! hasSeed || ! hasProbability)
        return { std::nullopt, "missing " + seedKey + " or " + probabilityKey };
    // Every parameter but the later ones must appear; "poly" is not in ids, so it is neither
    // required nor accepted, and a "poly" line fails as an unknown key.
    for (const auto& id : ids)
        if (! seen.contains (id) && ! isLaterParameter (id))
            return { std::nullopt, "missing parameter \"" + id + "\"" };
    return { recipe, {} };
}

std::unique_ptr<juce::XmlElement> build (const Recipe& recipe, KR417Processor& processor)
{
    auto values = recipe.values;
    // Sorted by id so the state does not depend on the order of the recipe's lines.
    std::sort (values.begin(), values.end(),
               [] (const auto& a, const auto& b) { return a.first.compare (b.first) < 0; });

    juce::XmlElement parametersOnly ("PARAMS");
    for (const auto& [id, value] : values)
    {
        auto* child = parametersOnly.createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        child->setAttribute ("value", value);
    }
    processor.applyState (parametersOnly);

    kr417::PatternBanks banks;
    banks.seed (recipe.patternSeed);
    banks.generatePatterns (recipe.patternProbability);
    kr417::PatternBanks::Blob blob {};
    banks.saveToBlob (blob);
    processor.replacePatterns (blob);

    // A null state is returned as it is, and the builder reports it as a failed write.
    auto state = processor.createStateXml();
    if (state != nullptr)
    {
        if (auto* poly = state->getChildByAttribute ("id", skippedParameter))
            state->removeChildElement (poly, true);
        // A later parameter the recipe left out is removed, so the file holds only what the recipe
        // gave.
        for (const auto* later : laterParameterIds)
            if (std::none_of (values.begin(), values.end(), [&] (const auto& value) { return value.first == later; }))
                if (auto* child = state->getChildByAttribute ("id", later))
                    state->removeChildElement (child, true);
        // Each value that plays as the recipe writes it keeps the recipe's text, the text that
        // was reviewed, where a save writes the framework's number form ("0.0" for "0").
        for (const auto& [id, value] : values)
            if (auto* child = state->getChildByAttribute ("id", id))
                if (static_cast<float> (child->getDoubleAttribute ("value")) == value.getFloatValue())
                    child->setAttribute ("value", value);
    }
    // The text is restored only on a float match, so a recipe's "0" matches the stored 0.0 and
    // goes back to "0"; a value stored as a different number keeps the framework's text.
    return state;
}
} // namespace PresetRecipe
