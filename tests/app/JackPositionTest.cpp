#include "app/jack/JackPosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
jack_position_t barBeatTick (int32_t bar, int32_t beat, double tick, float beatsPerBar, float beatType, double bpm)
{
    jack_position_t p {};
    p.frame_rate = 48000;
    p.frame = 96000;
    p.valid = JackPositionBBT;
    p.bar = bar;
    p.beat = beat;
    p.tick = static_cast<int32_t> (tick);
    p.ticks_per_beat = 1920.0;
    p.beats_per_bar = beatsPerBar;
    p.beat_type = beatType;
    p.beats_per_minute = bpm;
    return p;
}
} // namespace

// Bar, beat and tick from a timebase master become quarter notes from the start, with the tempo
// in quarter notes per minute, as the sequencer counts them.
TEST (JackPosition, BarBeatTickBecomeQuarterNotes)
{
    struct Case
    {
        const char* name;
        jack_position_t position;
        double ppq, bpm, barStart;
        int numerator, denominator;
    };
    const Case cases[] = {
        { "4/4 at 125 bpm, bar 1 beat 1", barBeatTick (1, 1, 0, 4, 4, 125), 0.0, 125.0, 0.0, 4, 4 },
        { "4/4, bar 3 beat 2 and a half", barBeatTick (3, 2, 960, 4, 4, 125), 9.5, 125.0, 8.0, 4, 4 },
        { "6/8: eighths are half quarters", barBeatTick (2, 4, 0, 6, 8, 240), 4.5, 120.0, 3.0, 6, 8 },
        { "3/4 bar 2", barBeatTick (2, 1, 0, 3, 4, 90), 3.0, 90.0, 3.0, 3, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto info = jackPositionInfo (JackTransportRolling, c.position, 100.0);
        EXPECT_TRUE (info.getIsPlaying());
        EXPECT_NEAR (*info.getPpqPosition(), c.ppq, 1e-9);
        EXPECT_NEAR (*info.getBpm(), c.bpm, 1e-9);
        EXPECT_NEAR (*info.getPpqPositionOfLastBarStart(), c.barStart, 1e-9);
        EXPECT_EQ (info.getTimeSignature()->numerator, c.numerator);
        EXPECT_EQ (info.getTimeSignature()->denominator, c.denominator);
        EXPECT_EQ (*info.getTimeInSamples(), 96000);
    }
}

// Without a timebase master, or with values none should send, the position runs from the frame
// at the fallback tempo; a stopped transport is not playing.
TEST (JackPosition, WithoutUsableBarBeatTickTheFrameRunsAtTheFallbackTempo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto noMaster = barBeatTick (1, 1, 0, 4, 4, 125);
    noMaster.valid = static_cast<jack_position_bits_t> (0);
    auto nanTempo = barBeatTick (1, 1, 0, 4, 4, nan);
    auto zeroBeatType = barBeatTick (1, 1, 0, 4, 0, 125);
    auto barZero = barBeatTick (0, 1, 0, 4, 4, 125);
    auto infiniteTicks = barBeatTick (1, 1, 0, 4, 4, 125);
    infiniteTicks.ticks_per_beat = std::numeric_limits<double>::infinity();

    for (const auto& position : { noMaster, nanTempo, zeroBeatType, barZero, infiniteTicks })
    {
        const auto info = jackPositionInfo (JackTransportStopped, position, 150.0);
        EXPECT_FALSE (info.getIsPlaying());
        EXPECT_DOUBLE_EQ (*info.getBpm(), 150.0);
        EXPECT_DOUBLE_EQ (*info.getPpqPosition(), 2.0 * 150.0 / 60.0); // 96000 frames = 2 s
        EXPECT_TRUE (std::isfinite (*info.getPpqPosition()));
    }
}

namespace
{
// A timebase master as jack_transport is one: it sets bar, beat and tick from the frame when the
// transport starts, then adds each period's ticks as a whole number, dropping the fraction.
struct WholeTickMaster
{
    jack_position_t position = barBeatTick (1, 1, 0, 4, 4, 125);

    WholeTickMaster() { position.frame = 0; }

    void advance (jack_nframes_t frames)
    {
        position.frame += frames;
        position.tick += static_cast<int32_t> (frames * position.ticks_per_beat * position.beats_per_minute
                                               / (position.frame_rate * 60.0));
        while (position.tick >= position.ticks_per_beat)
        {
            position.tick -= static_cast<int32_t> (position.ticks_per_beat);
            if (++position.beat > position.beats_per_bar)
            {
                position.beat = 1;
                ++position.bar;
            }
        }
    }
};
} // namespace

// While rolling the position counts on from the frame: exact at the master's tempo, although its
// whole ticks fall behind by a third of a tick every 256 frames at 125 bpm.
TEST (JackTransportFollower, CountsOnFromTheFrameWhereTheMastersTicksFallBehind)
{
    WholeTickMaster master;
    JackTransportFollower follower;
    double lag = 0.0;
    for (int cycle = 0; cycle < 1875; ++cycle) // ten seconds of 256-frame periods
    {
        const auto info = follower.follow (JackTransportRolling, master.position, 120.0);
        const double exact = master.position.frame / 48000.0 * 125.0 / 60.0;
        ASSERT_NEAR (*info.getPpqPosition(), exact, 1e-9) << "cycle " << cycle;
        lag = exact - *jackPositionInfo (JackTransportRolling, master.position, 120.0).getPpqPosition();
        master.advance (256);
    }
    EXPECT_GT (lag, 0.25) << "the fixture's master should fall behind";
}

// A new start, a new tempo or a relocation while stopped takes the master's bar, beat and tick
// again.
TEST (JackTransportFollower, TakesTheMastersPositionAtAStartAndATempoChange)
{
    JackTransportFollower follower;
    auto position = barBeatTick (1, 1, 0, 4, 4, 125);
    position.frame = 0;
    follower.follow (JackTransportRolling, position, 120.0);

    position = barBeatTick (3, 1, 0, 4, 4, 125); // ppq 8, frames say 96000 / 48000 * 125 / 60
    EXPECT_NEAR (*follower.follow (JackTransportRolling, position, 120.0).getPpqPosition(), 2.0 * 125.0 / 60.0, 1e-9);

    position.beats_per_minute = 140.0;
    EXPECT_NEAR (*follower.follow (JackTransportRolling, position, 120.0).getPpqPosition(), 8.0, 1e-9);

    EXPECT_FALSE (follower.follow (JackTransportStopped, position, 120.0).getIsPlaying());
    position = barBeatTick (5, 3, 0, 4, 4, 140);
    EXPECT_NEAR (*follower.follow (JackTransportRolling, position, 120.0).getPpqPosition(), 18.0, 1e-9);
}
