/*
 * Keeps one process-wide table of clips by name behind a mutex, and measures clip lengths.
 */
#include "platform/ui/animation_clip.hpp"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {
struct Library {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
};
Library& library() {
    static Library lib;
    return lib;
}
}  // namespace

// Tracks ending at 0.5 + 1.0 and 0 + 1.2 seconds give 1.5. Negative times count as 0, and no
// tracks give 0.
float AnimationClip::length() const {
    float end = 0;
    for (const AnimationTrack& t : tracks) end = std::max(end, std::max(0.0f, t.delay) + std::max(0.0f, t.duration));
    return end;
}

void AnimationClips::add(AnimationClip clip) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    // Copied because the next line moves the clip away.
    std::string name = clip.name;
    lib.clips[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

std::shared_ptr<const AnimationClip> AnimationClips::find(std::string_view name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    auto it = lib.clips.find(name);
    // A caller's shared pointer keeps a clip alive after add() replaces it.
    return it != lib.clips.end() ? it->second : nullptr;
}

}  // namespace platform
