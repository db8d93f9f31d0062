#include "FuzzTargets.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// libFuzzer's entry points for the body named by KR417_FUZZ_TARGET.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
kr417fuzz::Body body = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor needs the framework's message thread objects. Never shut down: the run ends
    // with exit(), and objects made by the bodies may outlive any scope here.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    (void) framework;

    const auto* target = kr417fuzz::findTarget (KR417_FUZZ_TARGET);
    if (target == nullptr)
    {
        std::fprintf (stderr, "no fuzz body called %s\n", KR417_FUZZ_TARGET);
        std::exit (2);
    }
    body = target->body;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    body (data, size);
    return 0;
}
