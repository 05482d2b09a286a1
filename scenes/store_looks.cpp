/*
 * Turns the saved cannon records and the state of the store's widgets into what the player sees
 * and hears. Each component polls every frame, remembers what it last found and acts only on a
 * change. Cards and the equipped display read the equipped index through one helper, so they agree
 * on it.
 */
#include "scenes/store_looks.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "runner/audio_manager.hpp"
#include "runner/game_manager.hpp"
#include "scenes/cannon_looks.hpp"
#include "store/cannon_names.hpp"

namespace scenes {

using namespace platform;

namespace {
const Color kBuyFace{1.0f, 0.80f, 0.30f, 1};
const Color kUseFace{0.62f, 0.80f, 1.0f, 1};
const Color kEquippedFace{0.45f, 0.82f, 0.45f, 1};

// An out-of-range record gives -1, which matches no card and leaves the equipped display as it
// was.
int equippedCannon() {
    const int n = runner::GameManager::CANNON_INDEX_CHECK.get();
    return n >= 0 && n < runner::GameManager::kCannonCount ? n : -1;
}
}  // namespace

void CardLook::update() {
    if (number_ < 0) {
        const Text* name = cannonName.get();
        const auto n = name ? store::cannonNumberFromName(name->text) : std::nullopt;
        if (!n) return;  // not filled in yet
        number_ = *n;
        if (Text* t = displayName.get()) t->text = cannonDisplayName(number_);
    }
    const runner::StoredInt* owned = runner::GameManager::buyableCheck(number_);
    // Cannon 0 counts as owned whatever its record says; any other without a record is for sale.
    const bool own = number_ == 0 || (owned && owned->get() != 0);
    const State now = !own ? State::ForSale : equippedCannon() == number_ ? State::Equipped : State::Owned;
    if (now == state_) return;
    // Needs the old state, so it comes before the assignment below. Leaving Unknown is silent, and
    // so is Equipped to Owned: switching between owned cannons clicks once.
    if (state_ == State::ForSale && now != State::ForSale)
        runner::AudioManager::PlayInScene(engine(), runner::kSoundPurchase);
    else if (state_ == State::Owned && now == State::Equipped)
        runner::AudioManager::PlayInScene(engine(), runner::kSoundButton);
    state_ = now;
    if (GameObject* row = priceRow.get()) row->setActive(now == State::ForSale);
    if (Text* t = note.get()) {
        t->setEnabled(now != State::ForSale);
        t->text = now == State::Equipped ? "EQUIPPED" : "OWNED";
    }
    if (Text* t = action.get()) t->text = now == State::ForSale ? "BUY" : now == State::Owned ? "USE" : "EQUIPPED";
    if (Image* f = face.get()) f->color = now == State::ForSale ? kBuyFace : now == State::Owned ? kUseFace : kEquippedFace;
}

void EquippedLook::update() {
    const int n = equippedCannon();
    if (n == shown_ || n < 0) return;
    shown_ = n;
    if (Text* t = displayName.get()) t->text = cannonDisplayName(n);
    if (Image* i = picture.get()) i->sprite = cannonPicture(n);
}

void StoreSounds::lateUpdate() {
    const GameObject* panel = notEnoughCoins.get();
    const bool open = panel && panel->activeInHierarchy();
    // Plays on the opening frame only; closing the dialog clears the flag, so the next opening is
    // heard again.
    if (open && !wasOpen_) runner::AudioManager::PlayInScene(engine(), runner::kSoundNotEnough);
    wasOpen_ = open;
}

}  // namespace scenes
