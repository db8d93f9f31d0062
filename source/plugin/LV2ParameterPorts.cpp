/*
 * Feeds the host's control-port values to a framework that only hears parameters as patch:Set
 * events. The constructor maps the URIDs and counts each port's start value as already applied,
 * and connect records the host's buffers. Each run, eventsForRun compares the ports with the
 * applied values and, when any differ, builds its own sequence in merged: one patch:Set per
 * changed port, then a copy of the host's events. A pending restore instead adopts the ports
 * without sending them.
 */
#include "plugin/LV2ParameterPorts.h"

#include <lv2/patch/patch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Room for the host's events and a patch:Set for every port; a host whose events do not fit
// with the changes has them applied in a later run.
constexpr std::size_t mergedBytes = 1 << 18;
} // namespace

LV2ParameterPorts::LV2ParameterPorts (const LV2PortTable& portTable, const LV2_URID_Map& map)
    : table (portTable),
      ports (table.parameters.size(), nullptr),
      changed (table.parameters.size(), false),
      merged (mergedBytes),
      patchSet (map.map (map.handle, LV2_PATCH__Set)),
      patchProperty (map.map (map.handle, LV2_PATCH__property)),
      patchValue (map.map (map.handle, LV2_PATCH__value)),
      sequenceType (map.map (map.handle, LV2_ATOM__Sequence))
{
    for (const auto& port : table.parameters)
    {
        applied.push_back (port.start);
        // Each property URID is the plug-in URI and the port symbol joined by a colon; like ports,
        // applied and changed, it is indexed in table.parameters order.
        properties.push_back (map.map (map.handle, (JucePlugin_LV2URI ":" + port.symbol).c_str()));
    }
    lv2_atom_forge_init (&forge, const_cast<LV2_URID_Map*> (&map));
    // An empty sequence (a body header and no events), handed on when the host has connected no
    // event input or it holds something other than a sequence.
    emptyEvents.atom.size = sizeof (LV2_Atom_Sequence_Body);
    emptyEvents.atom.type = sequenceType;
}

bool LV2ParameterPorts::connect (std::uint32_t port, void* data)
{
    if (port == table.eventInput)
    {
        hostEvents = static_cast<const LV2_Atom_Sequence*> (data);
        return true;
    }
    for (std::size_t i = 0; i < table.parameters.size(); ++i)
    {
        if (table.parameters[i].index == port)
        {
            ports[i] = static_cast<const float*> (data);
            return true;
        }
    }
    // Any other port index is not served here.
    return false;
}

const LV2_Atom_Sequence* LV2ParameterPorts::eventsForRun()
{
    const auto& host = hostEvents != nullptr && hostEvents->atom.type == sequenceType ? *hostEvents : emptyEvents;

    // The exchange clears the flag, so only one run adopts the restored values; non-finite values
    // are skipped and keep the old applied value.
    if (portsRestored.exchange (false))
    {
        for (std::size_t i = 0; i < ports.size(); ++i)
            if (ports[i] != nullptr && std::isfinite (*ports[i]))
                applied[i] = *ports[i];
        return &host;
    }

    bool any = false;
    for (std::size_t i = 0; i < ports.size(); ++i)
    {
        // An unconnected or non-finite port never counts as changed; with applied 0.5 and the port
        // at 0.75, the port is sent.
        changed[i] = ports[i] != nullptr && std::isfinite (*ports[i]) && *ports[i] != applied[i];
        any = any || changed[i];
    }
    // When the changes do not fit in merged, applied stays as it was, so the same ports differ
    // again and are retried next run.
    if (! any || ! forgeChanges (host))
        return &host;

    for (std::size_t i = 0; i < ports.size(); ++i)
        if (changed[i])
            applied[i] = *ports[i];
    return reinterpret_cast<const LV2_Atom_Sequence*> (merged.data());
}

bool LV2ParameterPorts::forgeChanges (const LV2_Atom_Sequence& host)
{
    // The forge writes into the buffer allocated in the constructor, so nothing is allocated here.
    lv2_atom_forge_set_buffer (&forge, merged.data(), merged.size());
    LV2_Atom_Forge_Frame sequence;
    if (lv2_atom_forge_sequence_head (&forge, &sequence, 0) == 0)
        return false;

    for (std::size_t i = 0; i < ports.size(); ++i)
    {
        if (! changed[i])
            continue;
        LV2_Atom_Forge_Frame object;
        // Each patch:Set goes at frame 0, ahead of the host's events, which keeps the sequence in
        // time order; the chain stops at the first write that runs out of room.
        const bool written = lv2_atom_forge_frame_time (&forge, 0) != 0
                             && lv2_atom_forge_object (&forge, &object, 0, patchSet) != 0
                             && lv2_atom_forge_key (&forge, patchProperty) != 0
                             && lv2_atom_forge_urid (&forge, properties[i]) != 0
                             && lv2_atom_forge_key (&forge, patchValue) != 0
                             && lv2_atom_forge_float (&forge, *ports[i]) != 0;
        if (! written)
            return false;
        lv2_atom_forge_pop (&forge, &object);
    }

    for (auto* event = lv2_atom_sequence_begin (&host.body); ! lv2_atom_sequence_is_end (&host.body, host.atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        // The atom header plus its body: a float atom with a 4-byte body copies 12 bytes.
        const auto bodyBytes = static_cast<std::uint32_t> (sizeof (LV2_Atom)) + event->body.size;
        if (lv2_atom_forge_frame_time (&forge, event->time.frames) == 0
            || lv2_atom_forge_write (&forge, &event->body, bodyBytes) == 0)
            return false;
    }
    lv2_atom_forge_pop (&forge, &sequence);
    return true;
}
