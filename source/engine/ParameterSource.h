#pragma once

#include <atomic>

// Where the engine finds a parameter by its id: the live value the host and the editor write,
// and the default that stands in for a value that is not a number.
class ParameterSource
{
public:
    virtual ~ParameterSource() = default;

    virtual const std::atomic<float>* rawValue (const char* id) const = 0;
    virtual float defaultValue (const char* id) const = 0;
};
