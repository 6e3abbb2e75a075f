/*
 * Renders sample functions into audio files through libsndfile, decodes such files back to floats,
 * and builds MIDI tunes from note pairs. The lower-level writers report failure through their
 * result; the tone and tune helpers turn it into a fatal test failure. ASSERT_TRUE leaves only the
 * helper itself, so the calling test goes on unless it checks for that failure.
 */
#include "tests/support/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/smf/SmfWriter.h"

namespace corvane::test {

bool WriteWave(const std::string& path, int format, int channels, int rate, std::int64_t frames,
    const std::function<float(std::int64_t, int)>& sample)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // One block is reused for the whole file, so memory does not grow with its length: 10000
    // frames go out as 4096, 4096 and 1808.
    std::vector<float> block(static_cast<std::size_t>(4096 * channels));
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t count = std::min<std::int64_t>(4096, frames - done);
        for (std::int64_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                block[static_cast<std::size_t>(i * channels + c)] = sample(done + i, c);
        if (sf_writef_float(file, block.data(), count) != count) {
            sf_close(file);
            return false;
        }
        done += count;
    }
    // sf_close returns 0 on success; an error while finishing the file makes the whole write fail.
    return sf_close(file) == 0;
}

// A file that cannot be opened gives an empty vector and leaves `channels` unchanged.
std::vector<float> DecodeWave(const std::string& path, int& channels)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    channels = info.channels;
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    // Keeps only the frames really read, in case the file holds fewer than its header claims.
    samples.resize(static_cast<std::size_t>(sf_readf_float(file, samples.data(), info.frames) * info.channels));
    sf_close(file);
    return samples;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void WriteTone(const std::string& path, double seconds)
{
    const auto frames = static_cast<std::int64_t>(seconds * 44100);
    ASSERT_TRUE(WriteWave(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, frames, [](std::int64_t i, int c) {
        // The steps are radians a sample: 0.047 gives about 330 Hz on the left, 0.031 about 218 Hz
        // on the right.
        return static_cast<float>(0.25 * std::sin(static_cast<double>(i) * (c ? 0.031 : 0.047)));
    }));
}

void WriteTune(const std::string& path, int notes)
{
    smf::Track track;
    track.Tempo(0, 250000).Program(0, 0, 0); // 240 beats a minute: a quarter note lasts 250 ms
    // Times are ticks since the previous event, so each note starts as the last one ends. Pitches
    // climb 60, 62, up to 70, then start again at 60.
    for (int i = 0; i < notes; ++i)
        track.NoteOn(0, 0, 60 + (i * 2) % 12, 100).NoteOff(480, 0, 60 + (i * 2) % 12);
    track.End(0);
    ASSERT_TRUE(smf::Save(path, smf::File { 0, 480, { track } }.Smf()));
}

} // namespace corvane::test
