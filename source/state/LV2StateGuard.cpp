// The LV2 entry point of the plug-in binary: the framework's descriptor, with its state restore
// behind a check. The framework decodes the host's state string by sizing a block from the
// number the string starts with, unchecked, so a damaged preset or project ("-1.VMjLgTpD")
// would abort the whole host before the processor sees a byte. Here the string is checked
// first; a damaged one is refused and the plug-in keeps its sound.
//
// It also serves the parameters' control ports that the bundle declares (LV2ParameterPorts),
// which the framework knows nothing of. The instance handle stays the framework's own, since
// the framework's editor reaches its instance through the host's instance access.

#include "plugin/LV2ParameterPorts.h"
#include "state/BoundedInput.h"
#include "state/FrameworkBase64.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>

// The framework's own entry point, renamed where it is compiled (cmake/KR417Plugin.cmake).
extern "C" const LV2_Descriptor* kr417_framework_lv2_descriptor (uint32_t index);

namespace
{
// The wrapper's bytes around a state text of at most the input limit.
constexpr std::size_t maximumStateBytes = static_cast<std::size_t> (BoundedInput::maximumFileBytes) + 9;

const LV2_Descriptor& framework() { return *kr417_framework_lv2_descriptor (0); }

const LV2_State_Interface& frameworkState()
{
    static const auto* state = static_cast<const LV2_State_Interface*> (framework().extension_data (LV2_STATE__interface));
    return *state;
}

// What each instance's host calls the state string's key and the string type, mapped through
// the host's own map when the instance is made (the framework maps the same URIs), and its
// parameter ports.
struct InstanceData
{
    LV2_URID stateKey, stringType;
    std::unique_ptr<LV2ParameterPorts> ports; // none when the bundle declares no parameter ports
};

// The instances by handle, found without a lock, since run() looks its instance up on the audio
// thread. A slot is claimed by its handle and published once its data is complete; an instance
// beyond the last slot is not made.
struct Slot
{
    std::atomic<LV2_Handle> instance { nullptr };
    std::atomic<InstanceData*> data { nullptr };
};
std::array<Slot, 512> slots;

InstanceData* find (LV2_Handle instance)
{
    for (auto& slot : slots)
        if (slot.instance.load (std::memory_order_acquire) == instance)
            return slot.data.load (std::memory_order_acquire);
    return nullptr;
}

bool add (LV2_Handle instance, std::unique_ptr<InstanceData> data)
{
    for (auto& slot : slots)
    {
        LV2_Handle empty = nullptr;
        if (slot.data.load() == nullptr && slot.instance.compare_exchange_strong (empty, instance))
        {
            slot.data.store (data.release(), std::memory_order_release);
            return true;
        }
    }
    return false;
}

void remove (LV2_Handle instance)
{
    for (auto& slot : slots)
    {
        if (slot.instance.load() == instance)
        {
            // The host runs no instance it cleans up: nothing reads the data any more.
            delete slot.data.exchange (nullptr);
            slot.instance.store (nullptr);
            return;
        }
    }
}

const LV2_URID_Map* findMap (const LV2_Feature* const* features)
{
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*> ((*feature)->data);
    return nullptr;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundle, const LV2_Feature* const* features)
{
    const auto* map = findMap (features);
    if (map == nullptr)
        return nullptr; // the framework needs it too
    auto* instance = framework().instantiate (&framework(), sampleRate, bundle, features);
    if (instance != nullptr)
    {
        auto data = std::make_unique<InstanceData>();
        data->stateKey = map->map (map->handle, JucePlugin_LV2URI ":StateString");
        data->stringType = map->map (map->handle, LV2_ATOM__String);
        if (const auto table = LV2PortTable::read (bundle != nullptr ? bundle : ""))
            data->ports = std::make_unique<LV2ParameterPorts> (*table, *map);
        if (! add (instance, std::move (data)))
        {
            framework().cleanup (instance);
            return nullptr;
        }
    }
    return instance;
}

void connectPort (LV2_Handle instance, uint32_t port, void* data)
{
    const auto* found = find (instance);
    if (found == nullptr || found->ports == nullptr || ! found->ports->connect (port, data))
        framework().connect_port (instance, port, data);
}

void run (LV2_Handle instance, uint32_t numSamples)
{
    if (const auto* found = find (instance); found != nullptr && found->ports != nullptr)
        framework().connect_port (instance, found->ports->eventInput(),
                                  const_cast<LV2_Atom_Sequence*> (found->ports->eventsForRun()));
    framework().run (instance, numSamples);
}

void cleanup (LV2_Handle instance)
{
    remove (instance);
    framework().cleanup (instance);
}

LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                          uint32_t flags, const LV2_Feature* const* features)
{
    auto* found = find (instance);
    if (found == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    std::size_t size = 0;
    uint32_t type = 0, valueFlags = 0;
    const auto* text = retrieve (handle, found->stateKey, &size, &type, &valueFlags);
    if (text != nullptr && type == found->stringType
        && ! FrameworkBase64::isWellFormed (static_cast<const char*> (text), size, maximumStateBytes))
        return LV2_STATE_ERR_UNKNOWN;
    const auto status = frameworkState().restore (instance, retrieve, handle, flags, features);
    if (found->ports != nullptr)
        found->ports->takePortsAsRestored();
    return status;
}

const void* extensionData (const char* uri)
{
    static const LV2_State_Interface guardedState { frameworkState().save, restore };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &guardedState;
    return framework().extension_data (uri);
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;
    static const LV2_Descriptor guarded = []
    {
        auto descriptor = framework();
        descriptor.instantiate = instantiate;
        descriptor.connect_port = connectPort;
        descriptor.run = run;
        descriptor.cleanup = cleanup;
        descriptor.extension_data = extensionData;
        return descriptor;
    }();
    return &guarded;
}
