#include "platform/backend/sdl/SdlEffectStream.h"

#include <SDL_mixer.h>
#include <mpg123.h>

#include <cstring>

namespace zv {
namespace {
// What the channel plays under the hook: a tenth of a second of silence, shared by every
// stream (the mixer only reads it).
Mix_Chunk* silence() {
    static Uint8 zeros[4410 * 2 * 2] = {};
    static Mix_Chunk* chunk = Mix_QuickLoad_RAW(zeros, sizeof zeros);
    return chunk;
}
}  // namespace

std::unique_ptr<SdlEffectStream> SdlEffectStream::open(const std::string& path, int rate,
                                                       int channels, std::string* error) {
    static const bool initialised = mpg123_init() == MPG123_OK;
    int rc = MPG123_OK;
    mpg123_handle* decoder = initialised ? mpg123_new(nullptr, &rc) : nullptr;
    if (!decoder) {
        *error = "no MP3 decoder";
        return nullptr;
    }
    std::unique_ptr<SdlEffectStream> s(new SdlEffectStream());
    s->decoder_ = decoder;
    s->rate_ = rate;
    mpg123_param(decoder, MPG123_FLAGS,
                 MPG123_QUIET | (channels == 1 ? MPG123_FORCE_MONO : MPG123_FORCE_STEREO), 0);
    // The decoder resamples to the device's rate when the file has another.
    mpg123_param(decoder, MPG123_FORCE_RATE, rate, 0);
    mpg123_format_none(decoder);
    mpg123_format(decoder, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(decoder, path.c_str()) != MPG123_OK) {
        *error = mpg123_strerror(decoder);
        return nullptr;
    }
    // The first frame tells whether this is MP3 at all, before the channel is taken.
    unsigned char probe[4096];
    size_t got = 0;
    int first = mpg123_read(decoder, probe, sizeof probe, &got);
    if ((first != MPG123_OK && first != MPG123_NEW_FORMAT && first != MPG123_DONE) ||
        mpg123_seek(decoder, 0, SEEK_SET) < 0) {
        *error = mpg123_strerror(decoder);
        return nullptr;
    }
    return s;
}

SdlEffectStream::~SdlEffectStream() {
    if (!decoder_) return;
    mpg123_close(decoder_);
    mpg123_delete(decoder_);
}

int SdlEffectStream::lengthMs() const {
    off_t samples = mpg123_length(decoder_);
    if (samples <= 0 || rate_ <= 0) return -1;
    return static_cast<int>(samples * 1000 / rate_) + 1;
}

bool SdlEffectStream::play(std::unique_ptr<SdlEffectStream> stream, int channel, bool loop) {
    stream->loop_ = loop;
    // Once, it ends by itself with the track; looping, when it is stopped.
    int ticks = loop ? -1 : stream->lengthMs();
    if (Mix_PlayChannelTimed(channel, silence(), -1, ticks) < 0) return false;
    SdlEffectStream* raw = stream.release();
    if (!Mix_RegisterEffect(channel, &SdlEffectStream::fill, &SdlEffectStream::done, raw)) {
        delete raw;
        Mix_HaltChannel(channel);
        return false;
    }
    return true;
}

// On the audio thread, with the mixer locked: the channel's next stretch of sound.
void SdlEffectStream::fill(int, void* buffer, int bytes, void* self) {
    auto* s = static_cast<SdlEffectStream*>(self);
    auto* out = static_cast<unsigned char*>(buffer);
    size_t filled = 0, wanted = static_cast<size_t>(bytes);
    bool rewound = false;
    while (filled < wanted && !s->ended_) {
        size_t got = 0;
        int rc = mpg123_read(s->decoder_, out + filled, wanted - filled, &got);
        filled += got;
        if (got > 0) rewound = false;
        if (rc == MPG123_DONE || (rc != MPG123_OK && rc != MPG123_NEW_FORMAT && got == 0)) {
            // A loop starts again from the top, unless the track gave nothing since it did.
            if (s->loop_ && rc == MPG123_DONE && !rewound &&
                mpg123_seek(s->decoder_, 0, SEEK_SET) >= 0) {
                rewound = true;
                continue;
            }
            s->ended_ = true;
        }
    }
    if (filled < wanted) std::memset(out + filled, 0, wanted - filled);
}

void SdlEffectStream::done(int, void* self) {
    delete static_cast<SdlEffectStream*>(self);
}

}  // namespace zv
