#pragma once

#include "plugin/LV2PortTable.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>
// The SDK's header declares its loop variables in parentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop

#include <atomic>
#include <cstdint>
#include <vector>

// One instance's parameter ports. The framework's wrapper knows the parameters only as
// properties, set by patch:Set messages, and a host like Ardour 7 never reads a property's value
// back from the plug-in. Control ports are what every host shows, saves and automates; the
// host owns their values. In each run, a port the host has changed since the last run is
// passed to the framework as a patch:Set ahead of the host's own events, in a sequence of our
// own; otherwise the framework reads the host's sequence as it is.
//
// A port is taken as it is, without being applied, after a state restore: a host restores the
// ports with the state (a preset, a saved session), so the state's values must not be
// overwritten by ports a host had not set yet. Ports start at the values the plug-in starts
// with, so that only a host's own changes are applied.
class LV2ParameterPorts
{
public:
    LV2ParameterPorts (const LV2PortTable& table, const LV2_URID_Map& map);

    // True when the port is one of the parameters' or the event input, which this serves.
    bool connect (std::uint32_t port, void* data);

    std::uint32_t eventInput() const { return table.eventInput; }

    // The events for the framework's next run. Audio thread; never allocates.
    const LV2_Atom_Sequence* eventsForRun();

    // The ports' values at the next run are the state's own. Any thread.
    void takePortsAsRestored() { portsRestored.store (true); }

private:
    bool forgeChanges (const LV2_Atom_Sequence& hostEvents);

    LV2PortTable table;
    std::vector<const float*> ports;
    std::vector<float> applied;     // what the framework was last given, per port
    std::vector<bool> changed;      // scratch, per port
    std::vector<LV2_URID> properties;
    std::vector<std::uint8_t> merged;
    LV2_Atom_Forge forge {};
    LV2_URID patchSet, patchProperty, patchValue, sequenceType;
    const LV2_Atom_Sequence* hostEvents = nullptr;
    LV2_Atom_Sequence emptyEvents {};
    std::atomic<bool> portsRestored { false };
};
