#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/transport.h>

// The few libjack functions the application's own JACK client needs, looked up at run time as
// the framework's JACK device does, so that the application also starts where libjack is
// missing.
struct JackLibrary
{
    jack_client_t* (*clientOpen) (const char*, jack_options_t, jack_status_t*, ...) = nullptr;
    int (*clientClose) (jack_client_t*) = nullptr;
    const char* (*getClientName) (jack_client_t*) = nullptr;
    jack_port_t* (*portRegister) (jack_client_t*, const char*, const char*, unsigned long, unsigned long) = nullptr;
    const char* (*portName) (const jack_port_t*) = nullptr;
    int (*setProcessCallback) (jack_client_t*, JackProcessCallback, void*) = nullptr;
    int (*setLatencyCallback) (jack_client_t*, JackLatencyCallback, void*) = nullptr;
    void (*portSetLatencyRange) (jack_port_t*, jack_latency_callback_mode_t, jack_latency_range_t*) = nullptr;
    void (*onShutdown) (jack_client_t*, JackShutdownCallback, void*) = nullptr;
    int (*activate) (jack_client_t*) = nullptr;
    int (*deactivate) (jack_client_t*) = nullptr;
    void* (*portGetBuffer) (jack_port_t*, jack_nframes_t) = nullptr;
    uint32_t (*midiGetEventCount) (void*) = nullptr;
    int (*midiEventGet) (jack_midi_event_t*, void*, uint32_t) = nullptr;
    jack_nframes_t (*lastFrameTime) (const jack_client_t*) = nullptr;
    jack_nframes_t (*getBufferSize) (jack_client_t*) = nullptr;
    jack_nframes_t (*getSampleRate) (jack_client_t*) = nullptr;
    jack_transport_state_t (*transportQuery) (const jack_client_t*, jack_position_t*) = nullptr;

    // The library, loaded once; nullptr when libjack or one of these functions is missing.
    static const JackLibrary* get();
};
