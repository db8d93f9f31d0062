#pragma once

#include <cstdint>

// A one-line progress bar on stderr for renders that take a while. It appears only when stderr
// is a terminal and the render has been running for a couple of seconds, so quick renders and
// scripts that capture the output see nothing.
class ProgressBar
{
public:
    explicit ProgressBar (std::int64_t totalSamples);

    void update (std::int64_t samplesDone);
    // Clears the bar's line, if one was drawn.
    void finish();

private:
    std::int64_t total;
    bool enabled;
    double startMs;
    double lastDrawMs = 0.0;
    bool drawn = false;
};
