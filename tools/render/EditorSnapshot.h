#pragma once

#include "state/CheckedFileWriter.h"

class KR417Processor;

// Paints the processor's editor, after one timer tick, into a PNG file that is written whole or
// not at all. The LCD shows presetName when it is given; showSteps opens the step view. At a
// scale above 1 the panel is painted as a panel of that size shows it.
juce::Result writeEditorSnapshot (KR417Processor& processor, const juce::String& presetName, bool showSteps,
                                  float scale,
                                  CheckedFileWriter& file);
