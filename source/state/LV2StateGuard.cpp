// The LV2 entry point of the plug-in binary: the framework's descriptor, with its state restore
// behind a check. The framework decodes the host's state string by sizing a block from the
// number the string starts with, unchecked, so a damaged preset or project ("-1.VMjLgTpD")
// would abort the whole host before the processor sees a byte. Here the string is checked
// first; a damaged one is refused and the plug-in keeps its sound.

#include "state/BoundedInput.h"
#include "state/FrameworkBase64.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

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
// the host's own map when the instance is made (the framework maps the same URIs).
struct InstanceKeys
{
    LV2_Handle instance;
    LV2_URID stateKey, stringType;
};

std::mutex instancesLock;
std::vector<InstanceKeys> instances;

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
        const InstanceKeys keys { instance, map->map (map->handle, JucePlugin_LV2URI ":StateString"),
                                  map->map (map->handle, LV2_ATOM__String) };
        const std::lock_guard<std::mutex> lock (instancesLock);
        instances.push_back (keys);
    }
    return instance;
}

void cleanup (LV2_Handle instance)
{
    {
        const std::lock_guard<std::mutex> lock (instancesLock);
        instances.erase (std::remove_if (instances.begin(), instances.end(),
                                         [instance] (const InstanceKeys& k) { return k.instance == instance; }),
                         instances.end());
    }
    framework().cleanup (instance);
}

LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                          uint32_t flags, const LV2_Feature* const* features)
{
    InstanceKeys keys {};
    {
        const std::lock_guard<std::mutex> lock (instancesLock);
        const auto found = std::find_if (instances.begin(), instances.end(),
                                         [instance] (const InstanceKeys& k) { return k.instance == instance; });
        if (found == instances.end())
            return LV2_STATE_ERR_UNKNOWN;
        keys = *found;
    }

    std::size_t size = 0;
    uint32_t type = 0, valueFlags = 0;
    const auto* text = retrieve (handle, keys.stateKey, &size, &type, &valueFlags);
    if (text != nullptr && type == keys.stringType
        && ! FrameworkBase64::isWellFormed (static_cast<const char*> (text), size, maximumStateBytes))
        return LV2_STATE_ERR_UNKNOWN;
    return frameworkState().restore (instance, retrieve, handle, flags, features);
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
        descriptor.cleanup = cleanup;
        descriptor.extension_data = extensionData;
        return descriptor;
    }();
    return &guarded;
}
