#pragma once

#include <array>
#include <cstddef>

// The voices that may sound in the current block, in voice order: those sounding at its start
// plus any triggered or released during it. A voice outside the list stays silent and still
// until one of those happens, so the sample loop asks only these whether they are sounding.
template <std::size_t numVoices>
class SoundingVoices
{
public:
    template <typename Voices>
    void startBlock (const Voices& voices)
    {
        count = 0;
        for (std::size_t v = 0; v < numVoices; ++v)
            if (voices[v].isSounding())
                indices[count++] = v;
    }

    // Keeps voice order, so the voices are summed as they always are.
    void add (std::size_t voice)
    {
        std::size_t at = 0;
        while (at < count && indices[at] < voice)
            ++at;
        if (at < count && indices[at] == voice)
            return;
        for (std::size_t i = count; i > at; --i)
            indices[i] = indices[i - 1];
        indices[at] = voice;
        ++count;
    }

    bool empty() const { return count == 0; }

    const std::size_t* begin() const { return indices.data(); }
    const std::size_t* end() const { return indices.data() + count; }

private:
    std::array<std::size_t, numVoices> indices {};
    std::size_t count = 0;
};
