/*
 * Plays music and effects through the browser's WebAudio: the JavaScript functions hold the
 * playback state, and the C++ class reaches it by voice id. A play request checks that the file
 * exists, replaces the voice under that id and starts a source node, at once if the file is
 * decoded, otherwise when load finishes. Voices end on the page without telling C++, so the class
 * keeps the effect handles it started and asks for a voice's state when it is needed. The device
 * exists only after zv_audio_open succeeds, and its destructor stops the voices and closes the
 * context.
 */
#include "platform/backend/web/WebAudioDevice.h"

#include <emscripten.h>

#include <memory>

#include "platform/audio/SoundPlayer.h"
#include "platform/base/FileUtils.h"

// The voices live on the page as Module.zvAudio; voice 0 is the music, others are effects by
// handle. States: 0 stopped, 1 playing, 2 paused (the SoundState order).
// clang-format off
EM_JS(int, zv_audio_open, (), {
    var Ctx = typeof window !== "undefined" && (window.AudioContext || window.webkitAudioContext);
    if (!Ctx) return 0;
    var A = Module.zvAudio = {
        ctx: new Ctx(),
        buffers: {},
        decoding: {},
        voices: {},
        started: 0,
        startedFiles: [],
        decodeFailures: 0,
        resume: function() {
            if (A.ctx.state !== "running") A.ctx.resume();
        },
        load: function(path) {
            if (A.buffers[path]) return Promise.resolve(A.buffers[path]);
            if (A.decoding[path]) return A.decoding[path];
            // A file of the page's second package is decoded once its bytes are there.
            var late = Module.zvLate && Module.zvLate.waitFor(path);
            if (late) {
                return A.decoding[path] = late.then(function() {
                    // The entry has to go before load runs again: otherwise load would hand back
                    // this same promise, which would then wait for itself.
                    delete A.decoding[path];
                    return A.load(path);
                });
            }
            var bytes;
            try {
                bytes = FS.readFile(path);
            } catch (e) {
                // A file that cannot be read leaves no entry in decoding, so a later load tries it
                // again.
                return Promise.resolve(null);
            }
            // The promise stays in decoding after it settles. Callers during the decoding share
            // it, and after a failure it keeps answering null, so the file is not decoded or
            // logged a second time.
            return A.decoding[path] = new Promise(function(done) {
                // decodeAudioData detaches the buffer it is given, so it gets a copy of its own,
                // exactly as long as the file.
                A.ctx.decodeAudioData(bytes.slice().buffer, function(b) {
                    A.buffers[path] = b;
                    done(b);
                }, function(e) {
                    A.decodeFailures++;
                    console.warn("sound: " + path + " cannot be decoded: " + e);
                    done(null);
                });
            });
        },
        start: function(v) {
            // This also runs from a finished load, by which time the voice may have been paused or
            // stopped. A paused one is started later by resumeVoice.
            if (v.state !== 1) return;
            var b = A.buffers[v.path];
            if (!b) {
                // An effect is heard at its moment or not at all; music starts when it can.
                var late = !v.loop && Module.zvLate && Module.zvLate.pending[v.path];
                A.load(v.path).then(function(buffer) {
                    if (!buffer || late) {
                        // A voice paused meanwhile keeps its state here; resuming it calls start
                        // again, which finds the buffer or ends it then.
                        if (v.state === 1) A.end(v);
                    } else if (!v.source) {
                        A.start(v);
                    }
                });
                return;
            }
            var s = A.ctx.createBufferSource();
            s.buffer = b;
            s.loop = v.loop;
            s.connect(v.id === 0 ? A.musicGain : A.effectsGain);
            // A looping voice's position keeps growing past the end of the file: with a 10 s
            // buffer paused at 25 s, it restarts at 5 s. An empty buffer would give NaN, hence the
            // test.
            var offset = b.duration > 0 ? v.offset % b.duration : 0;
            s.onended = function() {
                // The event also fires for a source that halt stopped, possibly after a resume has
                // put a new source in its place. Only the current source may end the voice.
                if (v.source !== s) return;
                v.source = null;
                if (v.state === 1) A.end(v);
            };
            v.source = s;
            // Shifted back by the offset so that pause gets the whole position from one
            // subtraction: started at time 100 with offset 5, this is 95, and a pause at 103
            // yields 8.
            v.startedAt = A.ctx.currentTime - offset;
            s.start(0, offset);
            // Counts source nodes, so a resumed voice is counted again.
            A.started++;
            A.startedFiles.push(v.path);
        },
        end: function(v) {
            v.state = 0;
            // Removes the entry only while it is still this voice, never a newer one under the
            // same id.
            if (A.voices[v.id] === v) delete A.voices[v.id];
        },
        halt: function(v) {
            if (!v.source) return;
            var s = v.source;
            // Cleared before stop() so that onended sees a source that is no longer current and
            // leaves the voice alone.
            v.source = null;
            s.stop();
        },
        play: function(id, path, loop) {
            var old = A.voices[id];
            if (old) {
                A.halt(old);
                A.end(old);
            }
            var v = {id: id, path: path, loop: loop, state: 1, offset: 0, source: null};
            A.voices[id] = v;
            A.start(v);
        },
        stop: function(id) {
            var v = A.voices[id];
            if (!v) return;
            A.halt(v);
            A.end(v);
        },
        pause: function(id) {
            var v = A.voices[id];
            if (!v || v.state !== 1) return;
            v.state = 2;
            // Must come before halt, which clears the source. A voice still waiting for its file
            // has no source and keeps the offset it had.
            if (v.source) v.offset = A.ctx.currentTime - v.startedAt;
            A.halt(v);
        },
        resumeVoice: function(id) {
            var v = A.voices[id];
            if (!v || v.state !== 2) return;
            v.state = 1;
            A.start(v);
        }
    };
    A.musicGain = A.ctx.createGain();
    A.musicGain.connect(A.ctx.destination);
    A.effectsGain = A.ctx.createGain();
    A.effectsGain.connect(A.ctx.destination);
    return 1;
});
EM_JS(void, zv_audio_close, (), {
    var A = Module.zvAudio;
    if (!A) return;
    Object.keys(A.voices).forEach(function(id) { A.stop(+id); });
    A.ctx.close();
    Module.zvAudio = null;
});
EM_JS(void, zv_audio_preload, (const char* path), {
    if (Module.zvAudio) Module.zvAudio.load(UTF8ToString(path));
});
EM_JS(void, zv_audio_play, (int id, const char* path, int loop), {
    if (Module.zvAudio) Module.zvAudio.play(id, UTF8ToString(path), !!loop);
});
EM_JS(void, zv_audio_stop, (int id), {
    if (Module.zvAudio) Module.zvAudio.stop(id);
});
EM_JS(void, zv_audio_pause, (int id), {
    if (Module.zvAudio) Module.zvAudio.pause(id);
});
EM_JS(void, zv_audio_resume, (int id), {
    if (Module.zvAudio) Module.zvAudio.resumeVoice(id);
});
EM_JS(int, zv_audio_arriving, (const char* path), {
    return Module.zvLate && Module.zvLate.pending[UTF8ToString(path)] ? 1 : 0;
});
// An id without a voice reads 0, so a sound that ended, one never played and a closed device look
// the same.
EM_JS(int, zv_audio_state, (int id), {
    var v = Module.zvAudio && Module.zvAudio.voices[id];
    return v ? v.state : 0;
});
EM_JS(void, zv_audio_volume, (int music, double volume), {
    var A = Module.zvAudio;
    if (A) (music ? A.musicGain : A.effectsGain).gain.value = volume;
});
// clang-format on

namespace zv {
namespace {
// Effect handles are used as ids in the same table, so a handle equal to this one would replace
// the music.
constexpr int kMusic = 0;

bool exists(const std::string& path) {
    return FileUtils::getInstance().isFileExist(path);
}

SoundState stateOf(int id) {
    switch (zv_audio_state(id)) {
        case 1:
            return SoundState::Playing;
        case 2:
            return SoundState::Paused;
        default:
            return SoundState::Stopped;
    }
}
}  // namespace

std::unique_ptr<WebAudioDevice> WebAudioDevice::open(std::string* reason) {
    if (!zv_audio_open()) {
        *reason = "this browser has no WebAudio";
        return nullptr;
    }
    return std::unique_ptr<WebAudioDevice>(new WebAudioDevice());
}

WebAudioDevice::~WebAudioDevice() {
    zv_audio_close();
}

bool WebAudioDevice::isArriving(const std::string& path) const {
    return zv_audio_arriving(path.c_str()) != 0;
}

// True means that the file exists and loading was asked for; decoding may still fail later.
bool WebAudioDevice::preloadMusic(const std::string& path) {
    if (!exists(path)) return false;
    zv_audio_preload(path.c_str());
    return true;
}

bool WebAudioDevice::playMusic(const std::string& path, bool loop) {
    if (!exists(path)) return false;
    zv_audio_play(kMusic, path.c_str(), loop);
    return true;
}

void WebAudioDevice::stopMusic() {
    zv_audio_stop(kMusic);
}

void WebAudioDevice::pauseMusic() {
    zv_audio_pause(kMusic);
}

void WebAudioDevice::resumeMusic() {
    zv_audio_resume(kMusic);
}

SoundState WebAudioDevice::musicState() const {
    return stateOf(kMusic);
}

void WebAudioDevice::setMusicVolume(float volume) {
    zv_audio_volume(1, volume);
}

bool WebAudioDevice::preloadEffect(const std::string& path) {
    return preloadMusic(path);
}

// The result does not tell whether the sound can be decoded: a failure shows afterwards, as
// effectState reading Stopped. Playing a handle again replaces its earlier voice.
bool WebAudioDevice::playEffect(SoundHandle handle, const std::string& path, bool loop) {
    if (handle == kNoSound || !exists(path)) return false;
    zv_audio_play(static_cast<int>(handle), path.c_str(), loop);
    started_.insert(handle);
    return true;
}

void WebAudioDevice::stopEffect(SoundHandle handle) {
    // Handles not in started_ never reach the page, so a stale or unknown one cannot touch another
    // voice such as the music.
    if (started_.erase(handle)) zv_audio_stop(static_cast<int>(handle));
}

void WebAudioDevice::pauseEffect(SoundHandle handle) {
    if (started_.count(handle)) zv_audio_pause(static_cast<int>(handle));
}

void WebAudioDevice::resumeEffect(SoundHandle handle) {
    if (started_.count(handle)) zv_audio_resume(static_cast<int>(handle));
}

SoundState WebAudioDevice::effectState(SoundHandle handle) const {
    if (!started_.count(handle)) return SoundState::Stopped;
    SoundState s = stateOf(static_cast<int>(handle));
    // Forgets an effect that ended by itself, which is why started_ is mutable.
    if (s == SoundState::Stopped) started_.erase(handle);
    return s;
}

// Paused effects count as active. Ended ones are erased along the way, and erase supplies the next
// iterator.
std::vector<SoundHandle> WebAudioDevice::activeEffects() const {
    std::vector<SoundHandle> out;
    for (auto it = started_.begin(); it != started_.end();) {
        if (stateOf(static_cast<int>(*it)) == SoundState::Stopped) {
            it = started_.erase(it);
        } else {
            out.push_back(*it);
            ++it;
        }
    }
    return out;
}

void WebAudioDevice::stopAllEffects() {
    for (SoundHandle h : started_) zv_audio_stop(static_cast<int>(h));
    started_.clear();
}

void WebAudioDevice::setEffectsVolume(float volume) {
    zv_audio_volume(0, volume);
}

// In the browser the sound player hears through WebAudio.
std::unique_ptr<SoundDevice> SoundPlayer::openOutput(std::string* reason) {
    return WebAudioDevice::open(reason);
}

}  // namespace zv
