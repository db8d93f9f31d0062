/*
 * Checks the popup menu that StandaloneMenu::build makes for the standalone window. itemsOf
 * flattens the menu into id, text and tick, and find looks items up by text. The tests fix the
 * framework's four items at ids 1 to 4, the play or stop item's label and id for each running
 * state, tempo items from 60 to 200 bpm with only the current one ticked, and the five panel
 * sizes. tempoFor and sizeForMenuResult must each recognise only their own ids.
 */
#include "app/StandaloneMenu.h"
#include "editor/layout/PanelSizeSetting.h"

#include <gtest/gtest.h>

namespace
{
struct Item
{
    int id;
    juce::String text;
    bool ticked;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // Passing true walks into submenus as well, so their items are listed too.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Entries with id 0, such as separators, cannot be chosen and are skipped.
        if (item.itemID != 0)
            items.push_back ({ item.itemID, item.text, item.isTicked });
    }
    return items;
}

const Item* find (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;
    return nullptr;
}
} // namespace

TEST (StandaloneMenu, KeepsTheFrameworksItemsAndAddsTheTransport)
{
    for (bool running : { false, true })
    {
        const auto items = itemsOf (StandaloneMenu::build (running, 120.0));
        // The framework's items must keep ids 1 to 4 in this order.
        int id = 1;
        for (const char* text : { "Audio/MIDI Settings...", "Save current state...", "Load a saved state...", "Reset to default state" })
        {
            const auto* item = find (items, text);
            ASSERT_NE (item, nullptr) << text;
            EXPECT_EQ (item->id, id++);
        }
        const auto* transport = find (items, running ? "Stop sequencer" : "Play sequencer");
        ASSERT_NE (transport, nullptr);
        EXPECT_EQ (transport->id, StandaloneMenu::playOrStop);
    }
}

TEST (StandaloneMenu, OffersCommonTemposFrom60To200AndTheCurrentOneTicked)
{
    for (double current : { 125.0, 97.5 })
    {
        const auto items = itemsOf (StandaloneMenu::build (false, current));
        double lowest = 1000.0, highest = 0.0;
        int ticked = 0;
        for (const auto& item : items)
            if (const auto tempo = StandaloneMenu::tempoFor (item.id))
            {
                EXPECT_TRUE (item.text.endsWith (" bpm")) << item.text;
                // The current tempo is left out of the range, so 97.5, which is offered only
                // because it is current, cannot move the bounds away from 60 and 200.
                if (*tempo != current)
                {
                    lowest = std::min (lowest, *tempo);
                    highest = std::max (highest, *tempo);
                }
                ticked += item.ticked ? 1 : 0;
                EXPECT_EQ (item.ticked, *tempo == current) << item.text;
            }
        EXPECT_EQ (ticked, 1) << current;
        EXPECT_EQ (lowest, 60.0);
        EXPECT_EQ (highest, 200.0);
    }
    EXPECT_FALSE (StandaloneMenu::tempoFor (StandaloneMenu::playOrStop).has_value());
    // Ids 1 to 4 belong to the framework's items and must not read as tempos.
    for (int frameworkItem = 1; frameworkItem <= 4; ++frameworkItem)
        EXPECT_FALSE (StandaloneMenu::tempoFor (frameworkItem).has_value());
}

// The five panel sizes, the current one ticked; each item chooses its size and nothing else does.
TEST (StandaloneMenu, OffersThePanelSizes)
{
    const auto items = itemsOf (StandaloneMenu::build (false, 120.0, 150));
    std::vector<int> offered;
    for (const auto& item : items)
        if (const int size = PanelSizeSetting::sizeForMenuResult (item.id))
        {
            offered.push_back (size);
            EXPECT_EQ (item.text, juce::String (size) + " %");
            EXPECT_EQ (item.ticked, size == 150) << item.text;
            EXPECT_FALSE (StandaloneMenu::tempoFor (item.id).has_value());
        }
        else
            EXPECT_FALSE (item.text.endsWith (" %")) << item.text;
    EXPECT_EQ (offered, (std::vector<int> { 100, 125, 150, 175, 200 }));
}
