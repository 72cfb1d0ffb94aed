#include "platform/audio/sdl/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bl::audio {
namespace {

// How far the game's idea of a position may drift from ours before we follow it: more than
// a frame and the audio buffer, less than anything a player would hear as a seek.
constexpr double kResyncSeconds = 0.2;

double loopDistance(double a, double b, double length) {
    double d = std::fabs(a - b);
    return length > 0.0 ? std::min(d, length - std::fmod(d, length)) : d;
}

// Traffic is placed by where it is, but never hard into one ear: a car passing on the left
// still leaves some of it on the right, as it does in a real cabin.
constexpr float kPanWidth = 0.8f;

}  // namespace

float AudioMixer::heardLevel(const AudioClip* clip) const {
    std::lock_guard lock(mutex_);
    float level = 0.f;
    for (int i = 0; i < heardCount_; ++i)
        if (const Heard& h = heard_[static_cast<std::size_t>(i)]; h.clip == clip) level = std::max(level, h.level);
    return level;
}

AudioMixer::AudioMixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 44100) {}

std::optional<unsigned> AudioMixer::busesNamed(std::string_view list) {
    unsigned mask = 0;
    if (list.empty() || list.back() == ',') return std::nullopt;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name == "music")
            mask |= bit(AudioBus::Music);
        else if (name == "engine")
            mask |= bit(AudioBus::Engine);
        else if (name == "effects")
            mask |= bit(AudioBus::Effects);
        else if (name == "interface")
            mask |= bit(AudioBus::Interface);
        else
            return std::nullopt;
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return mask == 0 ? std::nullopt : std::optional<unsigned>(mask);
}

void AudioMixer::submit(std::span<const AudioVoice> voices, Vec3 listenerPosition, Quat listenerRotation) {
    const Vec3 right = listenerRotation * kRight;
    int count = 0;
    for (const AudioVoice& v : voices) {
        if (!v.clip || v.clip->frames() == 0 || !(v.gain > 0.f)) continue;
        float gain = v.gain;
        const float blend = std::clamp(v.spatialBlend, 0.f, 1.f);
        // Equal-power panning, the middle at full level on both sides.
        auto side = [](float pan, float& l, float& r) {
            const float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * std::numbers::pi_v<float> * 0.25f;
            l = std::cos(angle) * std::numbers::sqrt2_v<float>;
            r = std::sin(angle) * std::numbers::sqrt2_v<float>;
        };
        float left = 1.f, rightGain = 1.f;
        if (v.pan != 0.f) side(v.pan, left, rightGain);
        if (blend > 0.f) {
            const Vec3 offset = v.position - listenerPosition;
            const float distance = glm::length(offset);
            float rolloff = 1.f;
            if (v.maxDistance > 0.f) {
                const float minD = std::max(v.minDistance, 0.01f);
                rolloff = distance >= v.maxDistance ? 0.f : std::min(1.f, minD / std::max(distance, minD));
            }
            // A sound on top of the listener sits in the middle.
            const float pan =
                distance > 1e-3f ? kPanWidth * std::clamp(glm::dot(offset / distance, right), -1.f, 1.f) : 0.f;
            float l = 1.f, r = 1.f;
            side(pan, l, r);
            gain *= 1.f + (rolloff - 1.f) * blend;
            left += (l - left) * blend;
            rightGain += (r - rightGain) * blend;
        }
        if (!(gain > 0.f)) continue;
        Incoming in;
        in.sourceId = v.sourceId;
        in.playCount = v.playCount;
        in.clip = v.clip;
        in.time = v.time;
        in.left = gain * left;
        in.right = gain * rightGain;
        in.pitch = v.pitch;
        in.loop = v.loop;
        in.bus = v.bus;
        if (count < kMaxVoices) {
            staging_[static_cast<std::size_t>(count++)] = std::move(in);
        } else {
            // Full: the quietest voice makes room.
            auto quietest = std::min_element(
                staging_.begin(), staging_.end(),
                [](const Incoming& a, const Incoming& b) { return a.left + a.right < b.left + b.right; });
            if (quietest->left + quietest->right < in.left + in.right) *quietest = std::move(in);
        }
    }
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) pending_[static_cast<std::size_t>(i)] = staging_[static_cast<std::size_t>(i)];
    // Let go of clips no longer submitted, here on the main thread rather than in the mix.
    for (int i = count; i < pendingCount_; ++i) pending_[static_cast<std::size_t>(i)] = Incoming{};
    pendingCount_ = count;
    pendingFresh_ = true;
}

void AudioMixer::takeSubmission() {
    {
        std::lock_guard lock(mutex_);
        if (!pendingFresh_) return;
        for (int i = 0; i < pendingCount_; ++i)
            taken_[static_cast<std::size_t>(i)] = pending_[static_cast<std::size_t>(i)];
        takenCount_ = pendingCount_;
        pendingFresh_ = false;
    }
    for (int i = 0; i < voiceCount_; ++i) voices_[static_cast<std::size_t>(i)].leaving = true;
    for (int i = 0; i < takenCount_; ++i) reconcile(taken_[static_cast<std::size_t>(i)]);
    // The game lets go of a one-shot once its clock passes the end; on a long frame that is
    // before we have played it all (a tap, a beep cut short on a slow phone).
    for (int i = 0; i < voiceCount_; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (!v.leaving || v.loop || v.playingOut || v.pitch <= 0.f) continue;
        const double left = (static_cast<double>(v.clip->frames()) - v.position) / v.clip->sampleRate() / v.pitch;
        v.playingOut = left <= kPlayOutSeconds;
    }
}

void AudioMixer::reconcile(const Incoming& in) {
    const double rate = in.clip->sampleRate();
    const double length = static_cast<double>(in.clip->frames());
    double reported = std::clamp(in.time * rate, 0.0, length);
    // Backwards playback starts at the very end; read from the last frame.
    if (in.pitch < 0.f && reported >= length) reported = std::max(length - 1e-6, 0.0);
    for (int i = 0; i < voiceCount_; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (v.sourceId != in.sourceId || v.playCount != in.playCount || v.clip != in.clip) continue;
        v.leaving = false;
        v.targetLeft = in.left;
        v.targetRight = in.right;
        v.pitch = in.pitch;
        v.loop = in.loop;
        v.bus = in.bus;
        if (v.finished && in.loop) v.finished = false;
        v.frozen = in.pitch != 0.f && reported == v.lastReported;
        v.lastReported = reported;
        const double drift = v.loop ? loopDistance(v.position, reported, length) : std::fabs(v.position - reported);
        if (!v.finished && drift > kResyncSeconds * rate) v.position = reported;
        return;
    }
    if (voiceCount_ >= kMaxVoices) return;
    Voice& v = voices_[static_cast<std::size_t>(voiceCount_++)];
    v = Voice{};
    v.sourceId = in.sourceId;
    v.playCount = in.playCount;
    v.clip = in.clip;
    v.position = reported;
    v.lastReported = reported;
    // A new sound starts at its gain, under a short ramp from silence: a clip that starts
    // loud, a loop picked up half-way or the sound switch turned back on never clicks.
    v.left = v.targetLeft = in.left;
    v.right = v.targetRight = in.right;
    v.pitch = in.pitch;
    v.loop = in.loop;
    v.bus = in.bus;
    v.envelope = 0.f;
    if (!in.loop && in.bus == AudioBus::Effects) duckStarted_ = true;
}

float AudioMixer::mixVoice(Voice& v, std::span<float> out, float busFrom, float busTo) {
    const AudioClip& clip = *v.clip;
    const auto& samples = clip.samples();
    const std::int64_t frames = clip.frames();
    const int channels = std::max(clip.channels(), 1);
    const double step = static_cast<double>(v.pitch) * clip.sampleRate() / outputRate_;
    const std::size_t n = out.size() / 2;
    // Leaving and held voices ramp out; the rest ramp in (at once when already in).
    const bool fadingOut = (v.leaving && !v.playingOut) || v.frozen;
    const auto bus = static_cast<std::size_t>(v.bus);
    const float rise = static_cast<float>(1.0 / (kAttackSeconds[bus] * outputRate_));
    const float fall = static_cast<float>(1.0 / (kReleaseSeconds[bus] * outputRate_));
    const float fromLeft = v.left * busFrom, fromRight = v.right * busFrom;
    const float toLeft = v.targetLeft * busTo, toRight = v.targetRight * busTo;
    const float dl = (toLeft - fromLeft) / static_cast<float>(n), dr = (toRight - fromRight) / static_cast<float>(n);
    float gl = fromLeft, gr = fromRight;
    float env = v.envelope;
    double pos = v.position;
    const auto length = static_cast<double>(frames);
    float energy = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        env = fadingOut ? std::max(env - fall, 0.f) : std::min(env + rise, 1.f);
        if (fadingOut && env <= 0.f) break;
        if (pos >= length || pos < 0.0) {
            if (!v.loop) {
                v.finished = true;
                break;
            }
            pos = std::fmod(pos, length);
            if (pos < 0.0) pos += length;
        }
        const auto i0 = static_cast<std::int64_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        // The sample after the last is the first again for a loop, silence for a one-shot.
        const std::int64_t i1 = i0 + 1 < frames ? i0 + 1 : (v.loop ? 0 : -1);
        auto at = [&](std::int64_t frame, int ch) {
            return frame < 0 ? 0.f : samples[static_cast<std::size_t>(frame * channels + std::min(ch, channels - 1))];
        };
        const float l = at(i0, 0) + (at(i1, 0) - at(i0, 0)) * frac;
        const float r = channels > 1 ? at(i0, 1) + (at(i1, 1) - at(i0, 1)) * frac : l;
        const float ol = l * gl * env, orr = r * gr * env;
        out[2 * i] += ol;
        out[2 * i + 1] += orr;
        energy += ol * ol + orr * orr;
        gl += dl;
        gr += dr;
        pos += step;
    }
    v.position = pos;
    v.envelope = env;
    v.left = v.targetLeft;
    v.right = v.targetRight;
    return n > 0 ? std::sqrt(energy / static_cast<float>(2 * n)) : 0.f;
}

void AudioMixer::limitInPlace(std::span<float> out) {
    // Gain comes down at once to hold a loud sample at the ceiling (no sample gets past) and
    // goes back up smoothly; both channels share it so the image does not shift.
    const float recover = 1.f - static_cast<float>(std::exp(-1.0 / (kLimiterReleaseSeconds * outputRate_)));
    float g = limiterGain_;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        float& l = out[i];
        float& r = out[i + 1];
        if (std::isnan(l)) l = 0.f;
        if (std::isnan(r)) r = 0.f;
        const float loudest = std::max(std::fabs(l), std::fabs(r));
        if (loudest * g > kCeiling)
            g = kCeiling / loudest;
        else
            g += (1.f - g) * recover;
        l = std::clamp(l * g, -kCeiling, kCeiling);
        r = std::clamp(r * g, -kCeiling, kCeiling);
    }
    limiterGain_ = g;
}

void AudioMixer::mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.f);
    takeSubmission();
    const std::size_t n = out.size() / 2;
    // The music goes down a few dB while a one-shot effect is fresh and comes back after.
    if (duckStarted_) duckHoldFrames_ = kDuckHoldSeconds * outputRate_;
    duckStarted_ = false;
    const float duckFrom = duck_;
    const float duckTarget = duckHoldFrames_ > 0.0 ? kDuckGain : 1.f;
    const double buffer = static_cast<double>(n) / outputRate_;
    const auto most = static_cast<float>((1.f - kDuckGain) * buffer /
                                         (duckTarget < duck_ ? kDuckAttackSeconds : kDuckReleaseSeconds));
    duck_ += std::clamp(duckTarget - duck_, -most, most);
    duckHoldFrames_ = std::max(0.0, duckHoldFrames_ - static_cast<double>(n));
    const unsigned solo = solo_.load(std::memory_order_relaxed);
    std::array<float, kAudioBusCount> busEnergy{};
    int live = 0;
    for (int i = 0; i < voiceCount_; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (v.finished || out.empty()) continue;
        // A held voice that has faded out waits, silent, for the game to move it again.
        if (v.frozen && v.envelope <= 0.f) continue;
        const auto bus = static_cast<std::size_t>(v.bus);
        const bool heard = solo == 0 || (solo & bit(v.bus)) != 0;
        const float gain = heard ? kBusGain[bus] : 0.f;
        const bool music = v.bus == AudioBus::Music;
        const float level = mixVoice(v, out, music ? gain * duckFrom : gain, music ? gain * duck_ : gain);
        busEnergy[bus] += level * level;
        mixedHeard_[static_cast<std::size_t>(live)] = {v.clip.get(), level};
        ++live;
    }
    {
        std::lock_guard lock(mutex_);
        std::copy_n(mixedHeard_.begin(), live, heard_.begin());
        heardCount_ = live;
    }
    // Voices that have faded out leave. Their clip references are dropped here; the main
    // thread's submission still holds every clip in use, so no clip is freed on this thread
    // unless the game already let go of it.
    int kept = 0;
    for (int i = 0; i < voiceCount_; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (v.leaving && (v.envelope <= 0.f || v.finished)) {
            v = Voice{};
            continue;
        }
        if (kept != i) voices_[static_cast<std::size_t>(kept)] = std::move(v);
        ++kept;
    }
    voiceCount_ = kept;
    limitInPlace(out);
    float peak = 0.f, energy = 0.f;
    for (float s : out) {
        peak = std::max(peak, std::fabs(s));
        energy += s * s;
    }
    for (std::size_t b = 0; b < busLevel_.size(); ++b)
        busLevel_[b].store(std::sqrt(busEnergy[b]), std::memory_order_relaxed);
    duckOut_.store(duck_, std::memory_order_relaxed);
    peakLevel_.store(peak, std::memory_order_relaxed);
    rmsLevel_.store(out.empty() ? 0.f : std::sqrt(energy / static_cast<float>(out.size())), std::memory_order_relaxed);
    activeVoices_.store(live, std::memory_order_relaxed);
    framesMixed_.fetch_add(static_cast<std::int64_t>(out.size() / 2), std::memory_order_relaxed);
}

}  // namespace bl::audio
