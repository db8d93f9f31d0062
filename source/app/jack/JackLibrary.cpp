/*
 * Loads libjack at run time and fills each JackLibrary function pointer from it. get builds this
 * table on its first call and hands out the same pointer after that. If the shared library cannot
 * be opened, or any one symbol is absent, get returns nullptr on every call, because a failed load
 * is never retried. Callers test it once before using any pointer.
 */
#include "app/jack/JackLibrary.h"

#include <juce_core/juce_core.h>

namespace
{
// Casts the looked-up address to the pointer's own type and returns false when the symbol is
// absent, leaving that pointer nullptr.
template <typename Function>
bool find (juce::DynamicLibrary& library, Function& function, const char* name)
{
    function = reinterpret_cast<Function> (library.getFunction (name));
    return function != nullptr;
}

std::unique_ptr<JackLibrary> load()
{
    // Kept open for the life of the process, as libjack's threads may still run in it.
    static juce::DynamicLibrary library;
    if (! library.open ("libjack.so.0"))
        return nullptr;
    auto jack = std::make_unique<JackLibrary>();
    // The && chain stops at the first missing symbol, so later pointers stay nullptr; the whole
    // table is then discarded, so a partial one never reaches a caller.
    const bool complete = find (library, jack->clientOpen, "jack_client_open")
                          && find (library, jack->clientClose, "jack_client_close")
                          && find (library, jack->getClientName, "jack_get_client_name")
                          && find (library, jack->portRegister, "jack_port_register")
                          && find (library, jack->portName, "jack_port_name")
                          && find (library, jack->setProcessCallback, "jack_set_process_callback")
                          && find (library, jack->setLatencyCallback, "jack_set_latency_callback")
                          && find (library, jack->portSetLatencyRange, "jack_port_set_latency_range")
                          && find (library, jack->onShutdown, "jack_on_shutdown")
                          && find (library, jack->activate, "jack_activate")
                          && find (library, jack->deactivate, "jack_deactivate")
                          && find (library, jack->portGetBuffer, "jack_port_get_buffer")
                          && find (library, jack->midiGetEventCount, "jack_midi_get_event_count")
                          && find (library, jack->midiEventGet, "jack_midi_event_get")
                          && find (library, jack->lastFrameTime, "jack_last_frame_time")
                          && find (library, jack->getBufferSize, "jack_get_buffer_size")
                          && find (library, jack->getSampleRate, "jack_get_sample_rate")
                          && find (library, jack->transportQuery, "jack_transport_query");
    return complete ? std::move (jack) : nullptr;
}
} // namespace

const JackLibrary* JackLibrary::get()
{
    // A function-local static, so load runs once and its result, even nullptr, is kept for the
    // process.
    static const auto library = load();
    return library.get();
}
