#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class KR417Processor;

// A factory preset as reviewable text: every parameter value plus how its patterns were made.
//
//   # comment
//   patterns.seed = 4170          the generator's random seed
//   patterns.probability = 0.25   the generator's template probability
//   model = 2.0                   one line per parameter, every parameter but "poly"
namespace PresetRecipe
{
struct Recipe
{
    std::uint32_t patternSeed = 0;
    float patternProbability = 0.0f;
    std::vector<std::pair<juce::String, juce::String>> values; // parameter id, value text
};

struct Parsed
{
    std::optional<Recipe> recipe;
    juce::String error; // "line N: what is wrong" when there is no recipe
};

// Checks the text against the processor's parameters: each one but "poly" exactly once, in
// range, and nothing unknown.
Parsed parse (const juce::String& text, KR417Processor& processor);

// The preset element: the recipe applied to the processor, the patterns generated from the
// seed, written the way a preset is saved but with the recipe's own text for each value that
// plays as written, and without "poly" so that loading a factory preset never switches the player's polyphony.
std::unique_ptr<juce::XmlElement> build (const Recipe& recipe, KR417Processor& processor);
} // namespace PresetRecipe
