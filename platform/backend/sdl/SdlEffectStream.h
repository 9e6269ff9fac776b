// A long effect played from its file as it sounds instead of held decoded: an MP3 decoder
// feeds a mixer channel through the channel's effect hook.
#pragma once

#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace zv {

// The channel plays a short stretch of silence (looping, or for as long as the track lasts),
// and the hook writes the decoded track over it, so the channel's volume, pause and end work
// as for any effect. The stream belongs to the channel while it plays and is freed when the
// channel ends, whichever way.
class SdlEffectStream {
public:
    // Files at least this long are streamed; shorter ones are decoded whole.
    static constexpr long kStreamFromBytes = 96 * 1024;

    // Opens the file for decoding at `rate` Hz, `channels` channels of signed 16-bit samples;
    // nullptr, with the reason, when it cannot be decoded.
    static std::unique_ptr<SdlEffectStream> open(const std::string& path, int rate, int channels,
                                                 std::string* error);
    ~SdlEffectStream();
    SdlEffectStream(const SdlEffectStream&) = delete;
    SdlEffectStream& operator=(const SdlEffectStream&) = delete;

    // Starts the stream on a mixer channel; false (the stream freed) when the mixer refuses.
    static bool play(std::unique_ptr<SdlEffectStream> stream, int channel, bool loop);

private:
    SdlEffectStream() = default;
    static void fill(int channel, void* stream, int bytes, void* self);
    static void done(int channel, void* self);
    // Milliseconds of sound in the file, or -1 when the decoder cannot tell.
    int lengthMs() const;

    mpg123_handle_struct* decoder_ = nullptr;
    int rate_ = 0;
    bool loop_ = false;
    bool ended_ = false;
};

}  // namespace zv
