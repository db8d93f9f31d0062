#include "WavOutput.h"

juce::Result WavOutput::open (double sampleRate, int numChannels, int bitsPerSample)
{
    if (const auto opened = file.open(); opened.failed())
        return opened;

    auto stream = file.createStream();
    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numChannels),
                                       bitsPerSample, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot write a " + juce::String (bitsPerSample) + "-bit WAV file at "
                                   + juce::String (sampleRate) + " Hz");
    stream.release(); // the writer owns it now
    return juce::Result::ok();
}

juce::Result WavOutput::write (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, numSamples))
        return juce::Result::fail ("writing " + target().getFullPathName().quoted() + " failed (disk full?)");
    return juce::Result::ok();
}

juce::Result WavOutput::commit()
{
    writer.reset(); // completes the header and lets go of the stream
    return file.commit();
}
