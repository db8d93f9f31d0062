// The entry point's parameter ports without a host: a port the host changed reaches the
// framework as a patch:Set ahead of the host's own events; an unchanged port sends nothing; and
// after a state restore the ports are taken as they are, so that the state's values stand.
#include "plugin/LV2ParameterPorts.h"

#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// Hands out URIDs from 1 upward, in the order URIs are first asked for. Asking again for a known
// URI returns its earlier id, since emplace keeps the existing entry.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    // The captureless lambda serves as the C callback. Its handle is this object, so the map works
    // only while the UridMap stays where it was built.
    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID
    {
        auto& known = static_cast<UridMap*> (handle)->ids;
        return known.emplace (uri, static_cast<LV2_URID> (known.size() + 1)).first->second;
    } };
    LV2_URID operator() (const std::string& uri) { return map.map (map.handle, uri.c_str()); }
};

// A host's event sequence holding one MIDI note-on at frame 17.
struct HostEvents
{
    // Eight-byte alignment, because LV2 atoms are laid out on 64-bit boundaries.
    alignas (8) std::uint8_t bytes[256] {};
    HostEvents (LV2_URID sequence, LV2_URID midiEvent)
    {
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (bytes);
        seq->atom.type = sequence;
        // The sequence starts with only its body header counted; the event's size is added below.
        seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
        auto* event = reinterpret_cast<LV2_Atom_Event*> (seq + 1);
        event->time.frames = 17;
        event->body.type = midiEvent;
        event->body.size = 3;
        const std::uint8_t noteOn[] { 0x90, 60, 100 };
        std::memcpy (event + 1, noteOn, 3);
        // Adds the event header plus its 3-byte message padded to 8. With the lv2 headers' sizes
        // the sequence's size comes to 8 + 16 + 8 = 32.
        seq->atom.size += static_cast<std::uint32_t> (sizeof (LV2_Atom_Event) + 8);
    }
    const LV2_Atom_Sequence* sequence() const { return reinterpret_cast<const LV2_Atom_Sequence*> (bytes); }
};

struct Seen
{
    std::vector<std::pair<LV2_URID, float>> sets; // property and value of each patch:Set
    std::vector<std::int64_t> midiFrames;
};

// Collects the patch:Set values and MIDI frames of a sequence. URIs are mapped through the same
// UridMap the ports used, so the ids agree.
Seen read (const LV2_Atom_Sequence* seq, UridMap& ids)
{
    Seen seen;
    for (auto* event = lv2_atom_sequence_begin (&seq->body); ! lv2_atom_sequence_is_end (&seq->body, seq->atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        if (event->body.type == ids (LV2_MIDI__MidiEvent))
            seen.midiFrames.push_back (event->time.frames);
        if (event->body.type != ids (LV2_ATOM__Object))
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        EXPECT_EQ (object->body.otype, ids (LV2_PATCH__Set));
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, ids (LV2_PATCH__property), &property, ids (LV2_PATCH__value), &value, 0);
        // Every set must sit at frame 0, ahead of any host event.
        EXPECT_EQ (event->time.frames, 0);
        // Sets whose value is not a float atom are left out of the result.
        if (property != nullptr && value != nullptr && value->type == ids (LV2_ATOM__Float))
            seen.sets.emplace_back (reinterpret_cast<const LV2_Atom_URID*> (property)->body,
                                    reinterpret_cast<const LV2_Atom_Float*> (value)->body);
    }
    return seen;
}

struct Fixture
{
    UridMap ids;
    // Port 2 takes the host's events. Ports 7 and 8 carry vcf_freq and seq_mode, with start values
    // 2.125 and 9.
    LV2PortTable table { 2, { { 7, "vcf_freq", 2.125f }, { 8, "seq_mode", 9.0f } } };
    LV2ParameterPorts ports { table, ids.map };
    HostEvents host { ids (LV2_ATOM__Sequence), ids (LV2_MIDI__MidiEvent) };
    // The port buffers begin at the table's start values, so nothing has changed before a test
    // moves them.
    float cutoff = 2.125f, mode = 9.0f;

    Fixture()
    {
        EXPECT_TRUE (ports.connect (2, const_cast<LV2_Atom_Sequence*> (host.sequence())));
        EXPECT_TRUE (ports.connect (7, &cutoff));
        EXPECT_TRUE (ports.connect (8, &mode));
        EXPECT_FALSE (ports.connect (3, nullptr)) << "the framework's own port";
    }
    // A parameter's property URI is the plug-in's URI, a colon, and the parameter id.
    LV2_URID property (const char* id) { return ids (std::string (JucePlugin_LV2URI ":") + id); }
};
} // namespace

TEST (LV2ParameterPorts, PortsAtTheirStartValuesSendNothing)
{
    Fixture f;
    // With no change, the host's own sequence comes back untouched, as the same pointer.
    EXPECT_EQ (f.ports.eventsForRun(), f.host.sequence());
}

TEST (LV2ParameterPorts, AChangedPortReachesTheFrameworkOnceAheadOfTheHostsEvents)
{
    Fixture f;
    f.mode = 3.0f;
    const auto seen = read (f.ports.eventsForRun(), f.ids);
    ASSERT_EQ (seen.sets.size(), 1u);
    EXPECT_EQ (seen.sets[0].first, f.property ("seq_mode"));
    EXPECT_EQ (seen.sets[0].second, 3.0f);
    EXPECT_EQ (seen.midiFrames, std::vector<std::int64_t> { 17 }) << "the host's note, at its frame";

    // A second run without a new change sends nothing.
    EXPECT_EQ (f.ports.eventsForRun(), f.host.sequence()) << "sent once";
    f.cutoff = 5.5f;
    f.mode = 4.0f;
    // Two ports changed give one set each.
    EXPECT_EQ (read (f.ports.eventsForRun(), f.ids).sets.size(), 2u);
}

TEST (LV2ParameterPorts, AfterARestoreThePortsAreTakenAsTheStatesOwn)
{
    Fixture f;
    f.cutoff = 7.0f; // the host restores the ports with the state
    // The current port values, including the restored 7.0, become the baseline that later runs
    // compare against.
    f.ports.takePortsAsRestored();
    EXPECT_EQ (f.ports.eventsForRun(), f.host.sequence()) << "the state's values are not overwritten";
    EXPECT_EQ (f.ports.eventsForRun(), f.host.sequence());
    f.cutoff = 6.0f; // the host's next change goes through again
    const auto seen = read (f.ports.eventsForRun(), f.ids);
    ASSERT_EQ (seen.sets.size(), 1u);
    EXPECT_EQ (seen.sets[0].first, f.property ("vcf_freq"));
    EXPECT_EQ (seen.sets[0].second, 6.0f);
}

TEST (LV2ParameterPorts, ANonFinitePortValueIsIgnored)
{
    Fixture f;
    f.mode = std::numeric_limits<float>::quiet_NaN();
    // A NaN port value counts as no change.
    EXPECT_EQ (f.ports.eventsForRun(), f.host.sequence());
}
