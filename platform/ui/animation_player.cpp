/*
 * Turns a clip into one tween per track plus a last tween that serves as the clip's timer. All
 * their handles sit in running_, so stop() can cancel the whole clip at once. The tween callbacks
 * reach the player through a Ref, and they write to the element through apply().
 */
#include "platform/ui/animation_player.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace platform {

AnimationPlayer::AnimationPlayer(const AnimationPlayer& other)
    : Behaviour(other),
      clips(other.clips),
      ignoreTimeScale(other.ignoreTimeScale),
      onClipEnd(other.onClipEnd),
      lastPlayed(other.lastPlayed),
      playCount(other.playCount) {}

AnimationPlayer& AnimationPlayer::operator=(const AnimationPlayer& other) {
    Behaviour::operator=(other);
    clips = other.clips;
    ignoreTimeScale = other.ignoreTimeScale;
    onClipEnd = other.onClipEnd;
    lastPlayed = other.lastPlayed;
    playCount = other.playCount;
    playing.clear();
    running_.clear();
    restKnown_ = false;
    rest_ = Vec2(0.0f);
    return *this;
}

void AnimationPlayer::play(std::string_view name) {
    lastPlayed = name;
    ++playCount;
    std::shared_ptr<const AnimationClip> clip;
    // There is no break, so among the element's own clips with the same name the last one wins.
    for (const auto& c : clips)
        if (c && c->name == name) clip = c;
    if (!clip) clip = AnimationClips::find(name);
    if (!clip) {
        logWarning("Animation: no clip named \"" + std::string(name) + "\" for \"" + gameObject().name() + "\"");
        return;
    }
    // Must come before the new tweens are made, or the old clip's tweens would go on writing to
    // the same properties.
    stop();
    // The rest position is taken only once. If a clip is cut off 30 units away from a rest x of
    // 100, the next play still measures from 100, not 130.
    if (auto* rect = gameObject().getComponent<RectTransform>(); rect && !restKnown_) {
        rest_ = rect->anchoredPosition;
        restKnown_ = true;
    }
    // Every animated property starts where its earliest track does.
    for (int p = 0; p < 4; ++p) {
        // With Alpha tracks at delays 0.5 and 0, the second sets the starting value; on equal
        // delays the one listed first does. The loop bound of 4 must grow with the Property enum.
        const AnimationTrack* first = nullptr;
        for (const AnimationTrack& t : clip->tracks)
            if (static_cast<int>(t.property) == p && (!first || t.delay < first->delay)) first = &t;
        if (first) apply(first->property, first->from);
    }

    Tweens& tweens = engine().tweens();
    Ref<AnimationPlayer> self(this);
    for (const AnimationTrack& t : clip->tracks) {
        const auto property = t.property;
        TweenHandle h = tweens.value(t.from, t.to, std::max(0.0f, t.duration), [self, property](float v) {
            if (AnimationPlayer* p = self.get()) p->apply(property, v);
        });
        h.setDelay(t.delay).setEase(t.ease).setIgnoreTimeScale(ignoreTimeScale);
        running_.push_back(h);
    }
    playing = clip->name;
    // It has no setter and only measures time; its completion marks the clip's end.
    TweenHandle end = tweens.value(0, 1, clip->length(), {});
    end.setIgnoreTimeScale(ignoreTimeScale).setOnComplete([self, name = clip->name] {
        AnimationPlayer* p = self.get();
        if (!p || p->playing != name) return;
        // State is cleared before the listeners run, so one of them can call play() and its new
        // clip is not wiped afterwards.
        p->playing.clear();
        p->running_.clear();
        p->onClipEnd.invoke(name);
    });
    running_.push_back(end);
}

void AnimationPlayer::stop() {
    for (TweenHandle& h : running_) h.cancel();
    running_.clear();
    playing.clear();
}

void AnimationPlayer::apply(AnimationTrack::Property property, float value) {
    GameObject& g = gameObject();
    switch (property) {
        case AnimationTrack::Property::OffsetX:
            // Written as rest plus offset, never added to the current position, so repeated calls
            // do not accumulate.
            if (auto* rect = g.getComponent<RectTransform>()) rect->anchoredPosition.x = rest_.x + value;
            break;
        case AnimationTrack::Property::OffsetY:
            if (auto* rect = g.getComponent<RectTransform>()) rect->anchoredPosition.y = rest_.y + value;
            break;
        case AnimationTrack::Property::Scale:
            g.transform().setLocalScale(Vec3(value));
            break;
        case AnimationTrack::Property::Alpha:
            if (auto* image = g.getComponent<Image>()) image->color.a = value;
            if (auto* text = g.getComponent<Text>()) text->color.a = value;
            break;
    }
}

}  // namespace platform
