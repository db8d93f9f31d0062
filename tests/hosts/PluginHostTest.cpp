// The built VST3 and LV2 plug-ins, loaded through the framework's own plug-in hosting as a DAW
// loads them: scanned, instantiated, played with MIDI and a rolling transport, saved and
// restored.
#include "HostedPlugin.h"
#include "PluginHost.h"
#include "ProductParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

TEST_P (HostedPlugin, ScanFindsOneInstrumentWithTheProductsParameters)
{
    const auto& found = scanned();
    ASSERT_EQ (found.size(), 1);
    EXPECT_TRUE (found[0].isInstrument);
    EXPECT_EQ (found[0].pluginFormatName, juce::String (GetParam()));

    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);

    // Each of the product's parameters once, by name, with its default and its choices. Anything
    // else listed must be the framework's own: the bypass, the program, VST3's MIDI controllers.
    const auto expected = productParameters();
    ASSERT_EQ (expected.size(), 56u);
    std::vector<int> productOrder;
    int frameworkOwn = 0;
    for (auto* parameter : plugin->getParameters())
    {
        const auto name = parameter->getName (1024);
        const auto match = std::find_if (expected.begin(), expected.end(), [&] (const auto& f) { return f.name == name; });
        if (match == expected.end())
        {
            const bool ownParameter = parameter == plugin->getBypassParameter() || name == "Program"
                                      || name.startsWith ("MIDI CC ");
            EXPECT_TRUE (ownParameter) << "a parameter the product does not have: " << name;
            frameworkOwn += ownParameter ? 1 : 0;
            continue;
        }
        productOrder.push_back (static_cast<int> (match - expected.begin()));
        SCOPED_TRACE (match->id.toStdString());
        EXPECT_NEAR (parameter->getDefaultValue(), match->defaultValue, 1.0e-6f);
        for (int step = 0; step < match->choices.size(); ++step)
            EXPECT_EQ (parameter->getText (static_cast<float> (step) / static_cast<float> (match->choices.size() - 1), 64),
                       match->choices[step]);
    }

    auto sorted = productOrder;
    std::sort (sorted.begin(), sorted.end());
    std::vector<int> eachOnce (expected.size());
    std::iota (eachOnce.begin(), eachOnce.end(), 0);
    EXPECT_EQ (sorted, eachOnce);
    const bool inProductOrder = productOrder == eachOnce;
    if (GetParam() == "VST3")
    {
        EXPECT_TRUE (inProductOrder) << "VST3 hosts list parameters in the plug-in's order";
    }
    std::printf ("%s: %d parameters listed: the product's %d (%s) and %d of the framework's own\n", GetParam().c_str(),
                 plugin->getParameters().size(), static_cast<int> (productOrder.size()),
                 inProductOrder ? "in the product's order" : "in the host's own order", frameworkOwn);
}

// A host loads many plug-ins into one process: a symbol a plug-in exports beyond its entry points
// can bind to another plug-in's code of the same name (another build of this one, say).
TEST_P (HostedPlugin, BinaryExportsOnlyItsEntryPoints)
{
    const juce::StringArray entryPoints = GetParam() == "VST3"
        ? juce::StringArray { "GetPluginFactory", "ModuleEntry", "ModuleExit" }
        : juce::StringArray { "lv2_descriptor", "lv2ui_descriptor" };
    juce::ChildProcess nm;
    ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--defined-only", "--format=just-symbols",
                                               binary().getFullPathName() }));
    const auto listing = juce::StringArray::fromLines (nm.readAllProcessOutput().trim());
    ASSERT_TRUE (nm.waitForProcessToFinish (20000));
    ASSERT_EQ (nm.getExitCode(), 0u);

    juce::StringArray others;
    for (const auto& symbol : listing)
        if (! entryPoints.contains (symbol))
            others.add (symbol);
    std::printf ("%s: %d exported symbols, %d beyond the entry points\n", GetParam().c_str(), listing.size(),
                 others.size());
    EXPECT_TRUE (others.isEmpty()) << others.size() << " more, the first: "
                                   << others.joinIntoString (" ", 0, 5);
    for (const auto& entry : entryPoints)
        EXPECT_TRUE (listing.contains (entry)) << entry;
}

// A MIDI note with the transport stopped plays at its own sample, not at the block's start.
TEST_P (HostedPlugin, MidiNoteSoundsFromItsSample)
{
    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    HostedSession session (*plugin);
    session.playHead.bpm = 120.0;
    session.playHead.ppq = 0.0;
    session.set ("env_a", 0.0f);

    constexpr int noteOn = 3 * HostedSession::blockSize + 300;
    constexpr int noteOff = noteOn + 24000;
    const auto out = session.render (noteOff + 4800, { { noteOn, juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100) },
                                                       { noteOff, juce::MidiMessage::noteOff (1, 45) } });
    ASSERT_TRUE (session.allFinite);

    const auto before = measure (out, 0, noteOn);
    const auto during = measure (out, noteOn, noteOff);
    const auto onset = std::find_if (out.begin() + noteOn, out.end(), [] (float x) { return std::abs (x) > 0.02f; }) - out.begin();
    std::printf ("%s: before the note peak %.5f; note peak %.3f RMS %.3f; first sample above 0.02 at +%d\n",
                 GetParam().c_str(), before.peak, during.peak, during.rms, static_cast<int> (onset - noteOn));
    EXPECT_LT (before.peak, 0.005f) << "only the faint noise floor before the note";
    EXPECT_GT (during.rms, 0.02f);
    EXPECT_LT (during.peak, 2.0f);
    // A saw shows at its next edge: within one period of A1 (55 Hz, 873 samples), not a block late.
    EXPECT_GE (onset, noteOn);
    EXPECT_LT (onset, noteOn + 1000);
}

// With the host's transport rolling the sequencer plays on its own: a note starts at the head of
// a step and ends a tenth of the way in (gate 10 %, shortest release, eighth-note steps), so each
// step is loud early and quiet late.
TEST_P (HostedPlugin, SequencerPlaysOnTheStepsOfARollingTransport)
{
    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    HostedSession session (*plugin);
    session.set ("seq_on", 1.0f);
    session.set ("seq_div", 5.0f); // eighths: 12000 samples at 120 bpm
    session.set ("seq_gate", 10.0f);
    session.set ("seq_slide", 0.0f);
    session.set ("porta", 0.0f);
    session.set ("env_a", 0.0f);
    session.set ("env_r", 0.0f);
    session.set ("fx_on", 0.0f);
    session.render (HostedSession::blockSize); // the settings reach the plug-in with a block

    session.playHead.bpm = 120.0;
    session.playHead.ppq = 0.0;
    session.playHead.playing = true;
    constexpr int step = 12000, steps = 16;
    const auto out = session.render (steps * step);
    ASSERT_TRUE (session.allFinite);

    int sounding = 0, worstOnset = 0;
    float loudestTail = 0.0f;
    for (int k = 0; k < steps; ++k)
    {
        const auto head = static_cast<std::size_t> (k * step);
        const auto early = measure (out, head, head + step / 5);
        const auto late = measure (out, head + step * 7 / 10, head + step);
        loudestTail = std::max (loudestTail, late.peak);
        if (early.peak < 0.05f)
            continue;
        ++sounding;
        const auto onset = std::find_if (out.begin() + (long) head, out.end(), [] (float x) { return std::abs (x) > 0.02f; })
                           - out.begin() - (long) head;
        worstOnset = std::max (worstOnset, static_cast<int> (onset));
    }
    const auto whole = measure (out, 0, out.size());
    std::printf ("%s: %d of %d steps sound; onsets at most %d samples after their step; loudest step tail %.4f; "
                 "peak %.3f RMS %.3f\n",
                 GetParam().c_str(), sounding, steps, worstOnset, loudestTail, whole.peak, whole.rms);
    EXPECT_GE (sounding, steps / 4);
    EXPECT_LT (worstOnset, 1000) << "a note started late in its step";
    EXPECT_LT (loudestTail, 0.02f) << "sound in the second half of a step: a note off the grid or held too long";
    EXPECT_LT (whole.peak, 2.0f);
}

// With the transport rolling, the sequencer's notes come out of the plug-in's MIDI output on the
// grid of sixteenths, each ended by a note-off; the notes the host sends in do not come back.
TEST_P (HostedPlugin, SequencerNotesOnTheMidiOutputFallOnTheGrid)
{
    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->producesMidi());
    HostedSession session (*plugin);
    session.set ("seq_on", 1.0f);
    session.set ("seq_div", 3.0f); // sixteenths: 6000 samples at 120 bpm
    session.set ("seq_gate", 50.0f);
    session.render (HostedSession::blockSize);

    session.playHead.bpm = 120.0;
    session.playHead.ppq = 0.0;
    session.playHead.playing = true;
    constexpr int step = 6000, steps = 16;
    std::vector<HostedSession::TimedMessage> out;
    session.render (steps * step, { { 1000, juce::MidiMessage::controllerEvent (1, 1, 64) } }, &out);
    session.playHead.playing = false;
    session.render (HostedSession::blockSize, {}, &out);
    ASSERT_TRUE (session.allFinite);

    int ons = 0, offs = 0, offGrid = 0, other = 0;
    std::array<int, 128> sounding {};
    for (const auto& [sample, message] : out)
    {
        if (message.isNoteOn())
        {
            ++ons;
            offGrid += sample % step == 0 ? 0 : 1;
            sounding[static_cast<std::size_t> (message.getNoteNumber())] = 1;
        }
        else if (message.isNoteOff())
        {
            ++offs;
            sounding[static_cast<std::size_t> (message.getNoteNumber())] = 0;
        }
        else
        {
            ++other;
        }
    }
    const int stuck = std::accumulate (sounding.begin(), sounding.end(), 0);
    std::printf ("%s: %d note-ons and %d note-offs on the MIDI output in %d steps, %d off the grid, %d other "
                 "messages, %d left on\n",
                 GetParam().c_str(), ons, offs, steps, offGrid, other, stuck);
    if (GetParam() == "LV2" && ons == 0)
        GTEST_SKIP() << "JUCE 7.0.5's LV2 hosting passed no MIDI output on";
    EXPECT_GE (ons, steps / 4);
    EXPECT_EQ (offGrid, 0);
    EXPECT_EQ (other, 0) << "the host's controller came back";
    EXPECT_EQ (stuck, 0);
}

// A DAW saves a project from one instance and opens it in another: every parameter (bools
// included, even ones the new instance holds at an odd value) and the patterns come back.
TEST_P (HostedPlugin, StateRestoresExactlyIntoAnotherInstance)
{
    const auto saved = instantiate();
    const auto restored = instantiate();
    ASSERT_TRUE (saved != nullptr && restored != nullptr);

    {
        HostedSession session (*saved);
        // Against the default preset: bools flipped, a choice, a float, and new patterns.
        for (const auto& [id, value] : std::vector<std::pair<juce::String, float>> {
                 { "seq_on", 0.0f }, { "fx_on", 1.0f }, { "seq_minor", 0.0f }, { "poly", 1.0f },
                 { "sec_vcf", 1.0f }, { "sec_env", 1.0f }, { "model", 1.0f }, { "seq_key", 4.0f },
                 { "vcf_freq", 3.3f }, { "seq_gate", 123.4f }, { "generate", 1.0f } })
            session.set (id, value);
        session.render (2 * HostedSession::blockSize);
        session.set ("generate", 0.0f); // a momentary control, let go again
        session.render (2 * HostedSession::blockSize);
    }
    juce::MemoryBlock blob;
    saved->getStateInformation (blob);

    {
        HostedSession session (*restored);
        // Bools a host left between off and on: a restore must still land them on the saved value.
        session.parameter ("poly").setValueNotifyingHost (0.7f);
        session.parameter ("fx_on").setValueNotifyingHost (0.6f);
        session.parameter ("seq_on").setValueNotifyingHost (0.3f);
        session.render (HostedSession::blockSize);
    }
    juce::MemoryBlock before;
    restored->getStateInformation (before);
    EXPECT_NE (before, blob);

    restored->setStateInformation (blob.getData(), (int) blob.getSize());
    {
        HostedSession session (*restored);
        session.render (HostedSession::blockSize);
    }
    EXPECT_EQ (productValues (*restored), productValues (*saved));
    juce::MemoryBlock again;
    restored->getStateInformation (again);
    std::printf ("%s: state of %d bytes; saved again after the restore: %s\n", GetParam().c_str(), (int) blob.getSize(),
                 again == blob ? "the same bytes" : "different bytes");
    EXPECT_EQ (again, blob);
}

// A host that selects a program and then restores a project's state means the state: the program
// load, which the plug-in carries out later on its message thread, must not overwrite it.
TEST_P (HostedPlugin, StateRestoredAfterAProgramSelectionWins)
{
    const auto saved = instantiate();
    const auto selectedOnly = instantiate();
    const auto selectedThenRestored = instantiate();
    ASSERT_TRUE (saved != nullptr && selectedOnly != nullptr && selectedThenRestored != nullptr);
    // A factory preset other than the one a fresh instance starts with.
    int program = 0;
    while (program < saved->getNumPrograms() && saved->getProgramName (program) != "202 Cool Delay")
        ++program;
    ASSERT_LT (program, saved->getNumPrograms());
    std::printf ("%s: %d programs; \"202 Cool Delay\" is program %d; programs 0 to 3: %s, %s, %s, %s\n",
                 GetParam().c_str(), saved->getNumPrograms(), program, saved->getProgramName (0).toRawUTF8(),
                 saved->getProgramName (1).toRawUTF8(), saved->getProgramName (2).toRawUTF8(),
                 saved->getProgramName (3).toRawUTF8());

    {
        HostedSession session (*saved);
        session.set ("model", 1.0f);
        session.set ("vcf_freq", 1.234f);
        session.set ("sec_vca", 1.0f);
        session.render (HostedSession::blockSize);
    }
    juce::MemoryBlock state;
    saved->getStateInformation (state);

    // Plays on for half a second, giving the plug-in's message thread time to load a program; then
    // the state the host would save. (The host's own parameter values are no witness here: JUCE's
    // LV2 hosting learns of changes the plug-in makes on its own only now and then.)
    const auto settle = [] (juce::AudioPluginInstance& plugin)
    {
        {
            HostedSession session (plugin);
            for (int i = 0; i < 20; ++i)
            {
                runMessageLoopFor (25);
                session.render (HostedSession::blockSize);
            }
        }
        juce::MemoryBlock now;
        plugin.getStateInformation (now);
        return now;
    };

    // The program alone does change the sound, so the check below can see it win.
    juce::MemoryBlock fresh;
    selectedOnly->getStateInformation (fresh);
    selectedOnly->setCurrentProgram (program);
    if (GetParam() == "LV2" && settle (*selectedOnly) == fresh)
        GTEST_SKIP() << "JUCE 7.0.5's LV2 hosting applied another preset than the one of that name (seen: a "
                        "slot with no preset file), so nothing changed and a state restored after it cannot be "
                        "seen to win";
    EXPECT_NE (settle (*selectedOnly), fresh) << "the program selection changed nothing";

    selectedThenRestored->setCurrentProgram (program);
    selectedThenRestored->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (settle (*selectedThenRestored), state) << "the program overwrote the restored state";
}
