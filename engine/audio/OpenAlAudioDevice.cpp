/*
 * Plays each voice as an OpenAL source whose id is held in `voice.backend`, fed from a buffer that
 * all voices of the same clip share. Open makes the context current, which the later calls depend
 * on, and hands it with the device to the object that will release them. A backend of 0 means that
 * the voice has no source: the methods then leave it alone, and AdvanceVoice reports it as over.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// The sound libraries below OpenAL (ALSA's own error handler among them) print to stderr while
// a device is looked for, most of all on a machine with no sound card; the game says what it
// found itself. Their words are kept from the terminal unless the log prints everything.
class QuietStderr {
public:
    QuietStderr() {
#ifndef __EMSCRIPTEN__
        if (Log::PrintLevel() == LogLevel::Debug) return;
        // Text already buffered is flushed first, so that it still reaches the terminal.
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // If any step fails, Restore puts stderr back and closes the copy, and the output simply
        // stays visible.
        if (saved < 0 || sink < 0 || dup2(sink, STDERR_FILENO) < 0) Restore();
        if (sink >= 0) close(sink);
#endif
    }
    ~QuietStderr() { Restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    void Restore() {
#ifndef __EMSCRIPTEN__
        // Makes a second call harmless, as when the destructor follows a constructor that had to
        // restore.
        if (saved < 0) return;
        // Flushed while stderr still points at the sink, or the buffered noise would appear once
        // it is back.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
#endif
    }
#ifndef __EMSCRIPTEN__
    int saved = -1;  // the terminal's stderr while it is quieted
#endif
};

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(std::string* whyNot) {
    auto say = [whyNot](const char* reason) {
        if (whyNot) *whyNot = reason;
        return nullptr;
    };
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    {
        // Quiet only within this block, so that what the game logs afterwards is printed.
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
        if (device) context = alcCreateContext(device, nullptr);
    }
    if (!device) return say("no OpenAL output device");
    if (!context || !alcMakeContextCurrent(context)) {
        // The context goes before the device, which cannot be closed while it still has one.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return say("no OpenAL context");
    }
    std::unique_ptr<OpenAlAudioDevice> out(new OpenAlAudioDevice());
    out->device = device;
    out->context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->deviceName = name ? name : "OpenAL";
    Log::Info("Audio: " + out->deviceName);
    return out;
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    // OpenAL refuses to delete a buffer that a source still uses, so the voices stop first; the
    // buffers then go while the context is still current.
    StopAll();
    for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.second);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context));
    alcCloseDevice(AsDevice(device));
}

uint32_t OpenAlAudioDevice::BufferFor(const AudioClipRef& clip) {
    if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto& samples = clip->Samples();
    // The size is in bytes over both channels: one second of 44100 Hz stereo is 88200 samples,
    // 176400 bytes. OpenAL copies them.
    alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->SampleRate());
    buffers[clip.get()] = {clip, buffer};
    return buffer;
}

void OpenAlAudioDevice::StartVoice(Voice& voice) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        // Out of sources: the voice stays tracked but silent and ends at once.
        voice.backend = 0;
        return;
    }
    voice.backend = source;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(voice.clip)));
    // Volume, pitch and looping are set before playing, so that the first moments are heard with
    // them.
    ChangeVoice(voice);
    alSourcePlay(source);
}

void OpenAlAudioDevice::StopVoice(Voice& voice) {
    if (!voice.backend) return;
    ALuint source = voice.backend;
    alSourceStop(source);
    alDeleteSources(1, &source);
    voice.backend = 0;
}

void OpenAlAudioDevice::ChangeVoice(Voice& voice) {
    if (!voice.backend) return;
    alSourcei(voice.backend, AL_LOOPING, voice.settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(voice.backend, AL_GAIN, voice.settings.volume);
    // OpenAL accepts only a pitch above zero; zero or less plays at normal speed.
    alSourcef(voice.backend, AL_PITCH, voice.settings.pitch > 0.0f ? voice.settings.pitch : 1.0f);
}

bool OpenAlAudioDevice::AdvanceVoice(Voice& voice, double delta) {
    if (!voice.backend) return true;
    // Starts as stopped, so a query that fails ends the voice instead of keeping it for good.
    ALint state = AL_STOPPED;
    alGetSourcei(voice.backend, AL_SOURCE_STATE, &state);
    ALfloat offset = 0.0f;
    alGetSourcef(voice.backend, AL_SEC_OFFSET, &offset);
    // The position comes from the source itself, so `delta` is not used.
    voice.position = offset;
    return state == AL_STOPPED;
}

// The listener's gain multiplies every source's, so voices keep their own volumes and run on while
// silent.
void OpenAlAudioDevice::ApplySilent(bool silent) { alListenerf(AL_GAIN, silent ? 0.0f : 1.0f); }

}  // namespace Engine
