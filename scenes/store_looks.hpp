#pragma once
// What a player reads in the cannon store. The store fills each card with the cannon's
// template name ("Buyable_N") and its button with "Buy" or "Use", and names the equipped
// cannon the same way; those texts are what the cards' logic reads back, so they stay on the
// cards, hidden. These components show the player's view beside them:
//   CardLook      a card's display name, and its state from the records: the price with a
//                 coin (BUY), OWNED (USE) or EQUIPPED; a purchase and an equip are heard;
//   EquippedLook  the equipped cannon's display name and picture, from the record;
//   StoreSounds   the refusal when the not-enough-coins dialog opens.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace scenes {

class CardLook : public platform::Behaviour<CardLook> {
public:
    enum class State { Unknown, ForSale, Owned, Equipped };

    platform::Ref<platform::Text> cannonName;   // the store's "Buyable_N" (hidden)
    platform::Ref<platform::Text> displayName;  // what the player reads
    platform::Ref<platform::GameObject> priceRow;
    platform::Ref<platform::Text> note;         // OWNED / EQUIPPED where the price was
    platform::Ref<platform::Text> action;       // BUY / USE / EQUIPPED on the button
    platform::Ref<platform::Image> face;        // the button's picture

    State state() const { return state_; }
    void update() override;

private:
    int number_ = -1;
    State state_ = State::Unknown;
};

class EquippedLook : public platform::Behaviour<EquippedLook> {
public:
    platform::Ref<platform::Text> displayName;
    platform::Ref<platform::Image> picture;
    void update() override;

private:
    int shown_ = -1;
};

class StoreSounds : public platform::Behaviour<StoreSounds> {
public:
    platform::Ref<platform::GameObject> notEnoughCoins;
    void lateUpdate() override;

private:
    bool wasOpen_ = false;
};

}  // namespace scenes
