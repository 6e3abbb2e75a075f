#include "platform/media/PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace corvane {

namespace {

constexpr const char* kApplicationName = "Corvane Media Player";
constexpr const char* kApplicationId = "org.corvane.MediaPlayer";
// How long a connect, a stream's start or a cork may take before the server counts as not
// answering. The waits are the owner's, often the GUI thread's: a server that has stopped
// answering (stopped, or stuck) must cost a press no more than this, and a server that works
// answers in milliseconds.
constexpr pa_usec_t kAnswerUsec = 2'000'000;
// While a stream plays, its timing is asked for at the start or a resume, 10 ms after, then at
// twice the last wait, up to every 8 s; while it is held, not at all (nothing moves then, and each
// request and its answer would wake the process twice). Between answers the clock is carried on
// from the last one: a sink's clock strays from the system's by a few parts in 10^5, a fraction of
// a millisecond in 8 s, while each answer costs the server about 0.17 ms here, more than a second
// of mixing the stream. The stream is asked for its timing also when the server starts it, when it
// runs dry and when it is moved to another sink, where what it knew of the sink no longer holds.
constexpr pa_usec_t kFirstTimingUsec = 10'000;
constexpr pa_usec_t kLastTimingUsec = 8'000'000;
// The least and the most wait for the end's alarm, which asks the server whether the sink has
// played the last frame: a sink that stands still costs at most one answer this often, and one
// that plays faster than the clock (as tests make them) is found at the end within the longest;
// a sink on the clock costs one answer every 250 ms over the last of the buffer, and one at the
// end.
constexpr pa_usec_t kLeastEndWaitUsec = 10'000;
constexpr pa_usec_t kMostEndWaitUsec = 250'000;
// The frames a 16-bit stream's source is asked for at a time, as floats, before they are turned
// into 16-bit samples in the memory shared with the server.
constexpr std::size_t kConvertFrames = 1024;

// The process's main loop and its context. Made once and never freed: streams may still be
// closed by static destructors at exit, after any destructor of this one would have run.
class Server {
public:
    static Server& Instance()
    {
        static Server* server = new Server();
        return *server;
    }

    pa_threaded_mainloop* Loop() const { return loop_; }

    // With the loop locked: the connected context, connecting it when there is none or the server
    // dropped the old one; nullptr when no server answers in time.
    pa_context* Context()
    {
        if (loop_ == nullptr)
            return nullptr;
        if (context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY)
            return context_;
        Drop();
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, kApplicationName);
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, kApplicationId);
        pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, kApplicationId);
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), kApplicationName, props);
        pa_proplist_free(props);
        if (context_ == nullptr)
            return nullptr;
        pa_context_set_state_callback(context_, &Server::Signal, this);
        // A player starts no sound server of its own: the desktop starts one, or there is none.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            Drop();
            return nullptr;
        }
        const bool ready = WaitUntil([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (!ready || pa_context_get_state(context_) != PA_CONTEXT_READY) {
            Drop();
            return nullptr;
        }
        return context_;
    }

    // With the loop locked: waits until `done` holds, or kAnswerUsec has passed (false).
    template <typename Done> bool WaitUntil(Done done)
    {
        bool late = false;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        struct Alarm {
            Server* server;
            bool* late;
        } alarm { this, &late };
        timeval when {};
        pa_timeval_add(pa_gettimeofday(&when), kAnswerUsec);
        pa_time_event* event = api->time_new(
            api, &when,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
                auto* a = static_cast<Alarm*>(user);
                *a->late = true;
                pa_threaded_mainloop_signal(a->server->loop_, 0);
            },
            &alarm);
        while (!done() && !late)
            pa_threaded_mainloop_wait(loop_);
        api->time_free(event);
        return !late || done();
    }

    static void Signal(pa_context*, void* self) { pa_threaded_mainloop_signal(static_cast<Server*>(self)->loop_, 0); }

private:
    Server()
    {
        loop_ = pa_threaded_mainloop_new();
        if (loop_ == nullptr)
            return;
        pa_threaded_mainloop_set_name(loop_, "corvane-sound");
        if (pa_threaded_mainloop_start(loop_) < 0) {
            pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
        }
    }

    void Drop()
    {
        if (context_ == nullptr)
            return;
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

class LoopLock {
public:
    LoopLock() { pa_threaded_mainloop_lock(Server::Instance().Loop()); }
    ~LoopLock() { pa_threaded_mainloop_unlock(Server::Instance().Loop()); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;
};

} // namespace

// One playback stream. Its callbacks run on the loop's thread with the loop locked; the owner's
// calls lock the loop themselves. Readers on other threads see only the clock.
struct AudioOutput::Pulse {
    pa_stream* stream = nullptr;
    AudioOutput::Source* source = nullptr;
    pa_sample_spec format {};
    std::size_t frameBytes = 0;
    // For a 16-bit stream, where the source's floats wait to be turned into 16-bit samples.
    std::vector<float> floats;
    bool draining = false; // the source has given its last frame: silence follows it
    bool ended = false; // Ended has been called
    bool corked = true;
    pa_time_event* timing = nullptr; // the next request for the server's timing
    pa_usec_t timingWait = 0;
    pa_time_event* ending = nullptr; // when the clock reaches the last frame filled
    // When the stream was last released, and the frames heard then.
    std::chrono::steady_clock::time_point resumedAt;
    std::int64_t resumedFrames = 0;

    AudioOutput::Clock* clock = nullptr;

    // With the loop locked: asks for the server's timing from now on, starting again at the
    // shortest wait.
    void StartTiming()
    {
        timingWait = kFirstTimingUsec;
        timeval when = After(timingWait);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(Server::Instance().Loop());
        if (timing == nullptr)
            timing = api->time_new(api, &when, &Pulse::OnTimingDue, this);
        else
            api->time_restart(timing, &when);
    }

    void StopTiming()
    {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(Server::Instance().Loop());
        if (timing != nullptr)
            api->time_restart(timing, nullptr);
        if (ending != nullptr)
            api->time_restart(ending, nullptr);
    }

    // With the loop locked: asks the server for the stream's timing; OnLatency takes the answer
    // (an operation's own callback could outlive the stream).
    void AskTiming()
    {
        if (pa_operation* update = pa_stream_update_timing_info(stream, nullptr, nullptr); update != nullptr)
            pa_operation_unref(update);
    }

    static timeval After(pa_usec_t usec)
    {
        timeval when {};
        pa_timeval_add(pa_gettimeofday(&when), usec);
        return when;
    }

    static void OnTimingDue(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self)
    {
        auto* p = static_cast<Pulse*>(self);
        if (p->corked || p->ended)
            return; // the loop disables an event that is due: it waits for the next resume
        p->AskTiming();
        p->timingWait = std::min(kLastTimingUsec, p->timingWait * 2);
        const timeval when = After(p->timingWait);
        api->time_restart(event, &when);
    }

    // With a fresh answer from the server: the frame heard now is the stream's read index (what
    // the sink has taken of it, since the answer was sent too) less what the sink holds mixed and
    // not yet played. Alone on a sink that mixes two seconds ahead that is less than 0 for a while
    // after a start: the sink plays out what it had mixed before. It holds while the stream's
    // queue holds sound, which the silence after the last frame sees to; a queue that runs dry
    // all the same (a source that cannot keep up) has the sink mix silence that the read index
    // does not count, and the sum is then only the least the sink can have played: the most, the
    // time since the play began or resumed, is taken instead, up to the last frame given. The
    // library's own interpolation is not used: it stands still while the answers say that the
    // sink is not playing the stream, and moves from the start on while the sink plays out what
    // it had mixed before.
    void Snap()
    {
        // Held, the clock stays where SetPaused put it: what the server keeps of the stream.
        if (corked || ended)
            return;
        const pa_timing_info* info = pa_stream_get_timing_info(stream);
        if (info == nullptr || info->read_index_corrupt)
            return;
        const auto taken = static_cast<std::int64_t>(
            pa_bytes_to_usec(static_cast<std::uint64_t>(std::max<std::int64_t>(0, info->read_index)), &format));
        const std::int64_t rate = format.rate;
        std::int64_t heard
            = (taken + static_cast<std::int64_t>(info->transport_usec) - static_cast<std::int64_t>(info->sink_usec))
            * rate / 1'000'000;
        const std::int64_t sinceResume
            = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - resumedAt)
                  .count();
        const std::int64_t most = resumedFrames + sinceResume * rate / 1'000'000'000;
        const bool dry = !info->write_index_corrupt && info->read_index >= info->write_index;
        if (dry)
            heard = std::max(heard, std::min(most, static_cast<std::int64_t>(clock->Filled())));
        clock->Set(heard, true);
        CheckEnd(true);
    }

    // With the loop locked, once the source has given its last frame: the play ends when the sink
    // has played that frame, by a fresh answer of the server (`fresh`: the clock was just set from
    // one), not by the clock carried on since an earlier one, which does not know a sink that runs
    // slow, nor when a drain is acknowledged, which comes only after the sink's latency. Until then
    // an alarm is set for the moment the clock will reach it.
    void CheckEnd(bool fresh)
    {
        if (!draining || ended || corked)
            return;
        const std::uint64_t heard = clock->Heard(), filled = clock->Filled();
        if (heard >= filled) {
            if (fresh)
                End(false);
            else
                AskTiming();
            return;
        }
        if (!clock->Moving())
            return; // the next answer tells when it will move
        const pa_usec_t wait = std::clamp<pa_usec_t>(
            (filled - heard) * 1'000'000 / clock->Rate() + 1, kLeastEndWaitUsec, kMostEndWaitUsec);
        const timeval when = After(wait);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(Server::Instance().Loop());
        if (ending == nullptr)
            ending = api->time_new(api, &when, &Pulse::OnEndDue, this);
        else
            api->time_restart(ending, &when);
    }

    // The alarm: the server's answer says whether the sink has got there (Snap ends the play, or
    // sets the alarm again).
    static void OnEndDue(pa_mainloop_api*, pa_time_event*, const timeval*, void* self)
    {
        auto* p = static_cast<Pulse*>(self);
        if (!p->corked && !p->ended)
            p->AskTiming();
    }

    void End(bool lost)
    {
        if (ended)
            return;
        ended = true;
        // Drained, everything filled has been played; lost, the clock stops where it had got to.
        clock->Set(static_cast<std::int64_t>(lost ? clock->Played() : clock->Filled()), false);
        source->Ended(lost);
    }

    static void OnState(pa_stream* stream, void* self)
    {
        auto* p = static_cast<Pulse*>(self);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
            if (p->source != nullptr) // nullptr while the stream is being set up
                p->End(true);
        }
        pa_threaded_mainloop_signal(Server::Instance().Loop(), 0);
    }

    static void OnWrite(pa_stream*, std::size_t bytes, void* self)
    {
        auto* p = static_cast<Pulse*>(self);
        if (p->source != nullptr) // nullptr while the stream is being set up; Open writes then
            p->Write(bytes);
    }

    // After the source's last frame the stream goes on with silence until the clock reaches that
    // frame. A sound shorter than the buffer so fills it and starts at once, and the stream's
    // queue never runs dry while the sink holds its end: a queue that has run dry is not taken
    // back from the sink, so a pause or a move would not be heard until the sink had played out
    // what it had mixed ahead (up to the buffer's length, alone on a sink), and the server's read
    // index would no longer say where the sink is.
    void Write(std::size_t bytes)
    {
        while (bytes >= frameBytes && !ended) {
            void* data = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || data == nullptr || size < frameBytes)
                return;
            const std::size_t frames = size / frameBytes;
            const std::size_t got = draining ? 0 : std::min(frames, Fill(data, frames));
            clock->AddFilled(got);
            std::memset(static_cast<char*>(data) + got * frameBytes, 0, (frames - got) * frameBytes);
            pa_stream_write(stream, data, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
            bytes -= std::min(bytes, frames * frameBytes);
            if (!draining && got < frames) {
                draining = true;
                CheckEnd(false);
            }
        }
    }

    // Has the source write up to `frames` frames into `data`, in the stream's own format, and
    // returns how many it wrote; fewer than asked means that nothing follows.
    std::size_t Fill(void* data, std::size_t frames)
    {
        if (format.format == PA_SAMPLE_FLOAT32NE)
            return source->Fill(static_cast<float*>(data), frames);
        auto* out = static_cast<std::int16_t*>(data);
        const std::size_t width = format.channels;
        const std::size_t piece = floats.size() / width;
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t asked = std::min(piece, frames - done);
            const std::size_t got = std::min(asked, source->Fill(floats.data(), asked));
            std::transform(
                floats.begin(), floats.begin() + static_cast<std::ptrdiff_t>(got * width), out + done * width, ToInt16);
            done += got;
            if (got < asked)
                break;
        }
        return done;
    }

    static void OnLatency(pa_stream*, void* self) { static_cast<Pulse*>(self)->Snap(); }
    // Started, run dry or moved: what the clock was reckoned from no longer holds.
    static void OnChange(pa_stream*, void* self)
    {
        auto* p = static_cast<Pulse*>(self);
        if (!p->corked && !p->ended)
            p->AskTiming();
    }
};

namespace pulse {

namespace {

// A knob for measuring what a setting costs: the microseconds in `variable`, read as milliseconds
// from `least` to 10 s; `usual` (what those measurements chose) when it is unset or out of range.
std::uint64_t UsecFromEnvironment(const char* variable, long least, std::uint64_t usual)
{
    if (const char* ms = std::getenv(variable); ms != nullptr && *ms != '\0') {
        const long value = std::strtol(ms, nullptr, 10);
        if (value >= least && value <= 10'000)
            return static_cast<std::uint64_t>(value) * 1000;
    }
    return usual;
}

} // namespace

std::uint64_t BufferUsec() { return UsecFromEnvironment("CORVANE_OUTPUT_BUFFER_MS", 10, kBufferUsec); }

std::uint64_t RequestUsec() { return UsecFromEnvironment("CORVANE_OUTPUT_REQUEST_MS", 5, kRequestUsec); }

bool Available()
{
    if (Server::Instance().Loop() == nullptr)
        return false;
    LoopLock lock;
    return Server::Instance().Context() != nullptr;
}

AudioOutput::Pulse* Open(int rate, int channels, SampleFormat carried, const std::string& mediaName,
    AudioOutput::Source* source, AudioOutput::Clock* clock)
{
    pa_sample_spec format { carried == SampleFormat::kInt16 ? PA_SAMPLE_S16NE : PA_SAMPLE_FLOAT32NE,
        static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(channels) };
    if (rate <= 0 || channels <= 0 || channels > static_cast<int>(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&format))
        return nullptr;
    if (Server::Instance().Loop() == nullptr)
        return nullptr;
    LoopLock lock;
    pa_context* context = Server::Instance().Context();
    if (context == nullptr)
        return nullptr;
    pa_channel_map map;
    // A WAVE file's channels come in the extensible format's order, whatever the count.
    if (pa_channel_map_init_auto(&map, format.channels, PA_CHANNEL_MAP_WAVEEX) == nullptr)
        return nullptr;

    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, mediaName.c_str());
    pa_proplist_sets(props, PA_PROP_MEDIA_ICON_NAME, kApplicationId);
    pa_stream* stream = pa_stream_new_with_proplist(context, mediaName.c_str(), &format, &map, props);
    pa_proplist_free(props);
    if (stream == nullptr)
        return nullptr;

    auto* p = new AudioOutput::Pulse();
    p->stream = stream;
    p->format = format;
    p->frameBytes = pa_frame_size(&format);
    if (format.format == PA_SAMPLE_S16NE)
        p->floats.resize(kConvertFrames * format.channels);
    p->clock = clock;
    pa_stream_set_state_callback(stream, &AudioOutput::Pulse::OnState, p);
    pa_stream_set_write_callback(stream, &AudioOutput::Pulse::OnWrite, p);
    pa_stream_set_started_callback(stream, &AudioOutput::Pulse::OnChange, p);
    pa_stream_set_latency_update_callback(stream, &AudioOutput::Pulse::OnLatency, p);
    pa_stream_set_underflow_callback(stream, &AudioOutput::Pulse::OnChange, p);
    pa_stream_set_moved_callback(stream, &AudioOutput::Pulse::OnChange, p);

    const std::uint64_t buffer = BufferUsec();
    pa_buffer_attr attr {};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(buffer, &format));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(std::min(RequestUsec(), buffer / 4), &format));
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // The timing is asked for by StartTiming, not by the library's own timer, which goes on while
    // the stream is held, and carried on between answers by the output's clock (see Snap).
    const auto flags = PA_STREAM_START_CORKED;
    bool ready = false;
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) == 0) {
        Server::Instance().WaitUntil([stream] {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        });
        ready = pa_stream_get_state(stream) == PA_STREAM_READY;
    }
    if (!ready) {
        Close(p);
        return nullptr;
    }
    p->source = source;
    // The server asked for its first buffer while the stream was being set up, before the source
    // was there to answer; answer it now.
    if (const std::size_t writable = pa_stream_writable_size(stream); writable != static_cast<std::size_t>(-1))
        p->Write(writable);
    return p;
}

void Close(AudioOutput::Pulse* p)
{
    if (p == nullptr)
        return;
    {
        LoopLock lock;
        pa_stream_set_state_callback(p->stream, nullptr, nullptr);
        pa_stream_set_write_callback(p->stream, nullptr, nullptr);
        pa_stream_set_started_callback(p->stream, nullptr, nullptr);
        pa_stream_set_latency_update_callback(p->stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(p->stream, nullptr, nullptr);
        pa_stream_set_moved_callback(p->stream, nullptr, nullptr);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(Server::Instance().Loop());
        if (p->timing != nullptr)
            api->time_free(p->timing);
        if (p->ending != nullptr)
            api->time_free(p->ending);
        // Disconnecting drops whatever the server still holds of the stream: the sound stops now.
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(p->stream)))
            pa_stream_disconnect(p->stream);
        pa_stream_unref(p->stream);
    }
    delete p;
}

void SetPaused(AudioOutput::Pulse* p, bool paused)
{
    LoopLock lock;
    if (p->ended || p->corked == paused)
        return;
    p->corked = paused;
    auto signal = [](pa_stream*, int, void*) { pa_threaded_mainloop_signal(Server::Instance().Loop(), 0); };
    auto wait = [](pa_operation* operation) {
        if (operation == nullptr)
            return;
        Server::Instance().WaitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        pa_operation_unref(operation);
    };
    if (!paused) {
        if (pa_operation* cork = pa_stream_cork(p->stream, 0, nullptr, nullptr); cork != nullptr)
            pa_operation_unref(cork);
        p->resumedAt = std::chrono::steady_clock::now();
        p->resumedFrames = static_cast<std::int64_t>(p->clock->Heard());
        // The clock moves again once the server's answer says where the sink is.
        p->AskTiming();
        p->StartTiming();
        return;
    }
    p->StopTiming();
    // Held, the server's clock of the stream stops where the sink stopped playing it (what the
    // sink had taken and not played goes back into the stream): ask for that clock once the server
    // has done it, so that the position is final when this returns.
    wait(pa_stream_cork(p->stream, 1, signal, nullptr));
    wait(pa_stream_update_timing_info(p->stream, signal, nullptr));
    // What the server has taken of the stream, and keeps, once it is held: a sink that can take
    // back what it had mixed ahead has given that back, and one that cannot plays it out.
    const pa_timing_info* timing = pa_stream_get_timing_info(p->stream);
    if (timing != nullptr && !timing->read_index_corrupt && timing->read_index >= 0)
        p->clock->Set(static_cast<std::int64_t>(std::min<std::uint64_t>(
                          static_cast<std::uint64_t>(timing->read_index) / p->frameBytes, p->clock->Filled())),
            false);
    else // no index from the server: stop the reckoning
        p->clock->Set(static_cast<std::int64_t>(p->clock->Played()), false);
}

void Lock() { pa_threaded_mainloop_lock(Server::Instance().Loop()); }

void Unlock() { pa_threaded_mainloop_unlock(Server::Instance().Loop()); }

} // namespace pulse

} // namespace corvane
