// kr417-preset-builder: rebuilds the factory preset files from their recipes.

#include "core/KR417Processor.h"
#include "presets/PresetRecipe.h"
#include "state/PresetText.h"

#include <iostream>

namespace
{
const char* const usage = R"(Usage: kr417-preset-builder RECIPE_FOLDER OUTPUT_FOLDER

Rebuilds the factory presets: every RECIPE_FOLDER/NAME.txt becomes OUTPUT_FOLDER/NAME.kr417preset,
made by the real processor from the recipe's parameter values and pattern seed. A recipe with an
error is reported and its preset is left as it was; the exit status is then 1.

  --help    show this help

Example (from the repository root):
  build/kr417-preset-builder assets/presets/recipes assets/presets
)";

// Prints with the tool's prefix and returns 1, so main can return it as the exit status; buildOne
// reports through it and ignores the value.
int fail (const juce::String& message)
{
    std::cerr << "kr417-preset-builder: " << message << "\n";
    return 1;
}

// A fresh processor per recipe, so no earlier recipe's values carry over; parse reads parameter
// ids and ranges from it, and build then sets its state. A parse error returns before anything is
// written.
bool buildOne (const juce::File& recipeFile, const juce::File& outputFolder)
{
    KR417Processor processor;
    const auto parsed = PresetRecipe::parse (recipeFile.loadFileAsString(), processor);
    if (! parsed.recipe)
    {
        fail (recipeFile.getFileName() + ": " + parsed.error);
        return false;
    }

    // Named after the recipe: RECIPE_FOLDER/Acid.txt becomes OUTPUT_FOLDER/Acid.kr417preset.
    const auto target = outputFolder.getChildFile (recipeFile.getFileNameWithoutExtension() + ".kr417preset");
    const auto state = PresetRecipe::build (*parsed.recipe, processor);
    if (state == nullptr || ! PresetText::write (*state, target))
    {
        fail ("could not write " + target.getFullPathName());
        return false;
    }
    std::cout << "wrote " << target.getFileName() << "\n";
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage;
        return 0;
    }
    if (args.size() != 2)
        return fail ("expected a recipe folder and an output folder (see --help)");

    // Relative folder arguments are taken from the working folder.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto recipeFolder = cwd.getChildFile (args[0]);
    const auto outputFolder = cwd.getChildFile (args[1]);
    if (! recipeFolder.isDirectory())
        return fail ("no recipe folder at " + recipeFolder.getFullPathName());
    if (! outputFolder.isDirectory())
        return fail ("no output folder at " + outputFolder.getFullPathName());

    auto recipes = recipeFolder.findChildFiles (juce::File::findFiles, false, "*.txt");
    if (recipes.isEmpty())
        return fail ("no recipes (*.txt) in " + recipeFolder.getFullPathName());
    // Sorted so the order of building, and of the "wrote" lines, does not depend on the folder
    // listing.
    recipes.sort();

    // Every recipe is tried even after a failure; any failure makes the exit status 1.
    int failures = 0;
    for (const auto& recipe : recipes)
        failures += buildOne (recipe, outputFolder) ? 0 : 1;
    return failures == 0 ? 0 : 1;
}
