#include "app/jack/JackMidiClient.h"

std::unique_ptr<JackMidiClient> JackMidiClient::open (const juce::String& clientName)
{
    const auto* library = JackLibrary::get();
    if (library == nullptr)
        return nullptr;
    jack_status_t status {};
    auto* client = library->clientOpen (clientName.toRawUTF8(), JackNoStartServer, &status);
    if (client == nullptr)
        return nullptr;
    auto* port = library->portRegister (client, portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (port == nullptr)
    {
        library->clientClose (client);
        return nullptr;
    }
    std::unique_ptr<JackMidiClient> midi (new JackMidiClient (*library, client, port));
    library->setProcessCallback (client, process, midi.get());
    library->setLatencyCallback (client, reportLatency, midi.get());
    library->onShutdown (client, serverGone, midi.get());
    if (library->activate (client) != 0)
        return nullptr;
    return midi;
}

JackMidiClient::JackMidiClient (const JackLibrary& library, jack_client_t* c, jack_port_t* p)
    : jack (library), client (c), port (p)
{
}

JackMidiClient::~JackMidiClient()
{
    if (alive.load())
        jack.deactivate (client);
    jack.clientClose (client);
}

juce::String JackMidiClient::fullPortName() const { return juce::String::fromUTF8 (jack.portName (port)); }

int JackMidiClient::process (jack_nframes_t numFrames, void* self) noexcept
{
    auto& midi = *static_cast<JackMidiClient*> (self);
    auto* buffer = midi.jack.portGetBuffer (midi.port, numFrames);
    if (buffer == nullptr)
        return 0;
    const auto cycleStart = midi.jack.lastFrameTime (midi.client);
    const auto count = midi.jack.midiGetEventCount (buffer);
    for (uint32_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event {};
        if (midi.jack.midiEventGet (&event, buffer, i) == 0)
            midi.ring.push (cycleStart + event.time, event.buffer, event.size); // a full ring drops it
    }
    return 0;
}

// JACK asks after every change of the graph or the period; the client has no output port, so
// the input port's ranges are all there is to report, both ways: what reaches it plays one
// period later.
void JackMidiClient::reportLatency (jack_latency_callback_mode_t mode, void* self) noexcept
{
    auto& midi = *static_cast<JackMidiClient*> (self);
    const auto period = midi.jack.getBufferSize (midi.client);
    jack_latency_range_t range { period, period };
    midi.jack.portSetLatencyRange (midi.port, mode, &range);
}

void JackMidiClient::serverGone (void* self) noexcept { static_cast<JackMidiClient*> (self)->alive.store (false); }

void JackMidiClient::addBlockEvents (int numSamples, ExternalMidi::Block& block) noexcept
{
    if (! alive.load() || numSamples < 0)
        return;
    const auto blockStart = jack.lastFrameTime (client);
    // One period after its arrival: the framework's audio client may run before this client
    // in a cycle, so an event is sure to be in the ring only by the next one.
    const auto latency = jack.getBufferSize (client);
    // After a gap in the blocks (the first block, or the audio stopped a while), events that
    // were due before it are stale: dropped.
    if (lastBlockEnd.load() != blockStart)
        ring.takeDue (blockStart, 0, latency, [] (int, const TimedMidiRing::Event&) {});
    ring.takeDue (blockStart, numSamples, latency, [&block] (int offset, const TimedMidiRing::Event& event)
                  { block.add (event.bytes.data(), event.size, offset); });
    lastBlockEnd.store (blockStart + static_cast<uint32_t> (numSamples));
}

bool JackMidiClient::queryTransport (jack_transport_state_t& state, jack_position_t& position) const noexcept
{
    if (! alive.load())
        return false;
    state = jack.transportQuery (client, &position);
    return true;
}
