/*
 * Holds the configured characters, the ids of those the player owns, and the choice of the
 * equipped one. On awake the tables are filled from the kit and the saved id list; the static
 * calls depend on that, and without a live instance they log an error and give an empty answer.
 * Buying and free unlocking both add an id to the owned list and save it. The equipped character
 * is kept apart from these tables, as an id in the settings store.
 */
#include "retention/character_selection.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/constants.hpp"
#include "retention/currency_manager.hpp"
#include "retention/kit_files.hpp"
#include "retention/retention.hpp"

namespace retention {

using namespace platform;

namespace {
CharacterSelection* live() {
    CharacterSelection* c = CharacterSelection::instance.get();
    if (!c) logError("CharacterSelection is not available in inspector!");
    return c;
}
bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
// Writes the whole list, so it is called after the list has changed, not before.
void save() { writeIdList(Constants::PURCHASED_CHARACTERS(), CharacterSelection::unlockedCharacters); }
}  // namespace

void CharacterSelection::resetStatics() {
    instance.reset();
    characters.clear();
    charactersDict.clear();
    unlockedCharacters.clear();
    lockedCharacters.clear();
}

void CharacterSelection::awake() {
    instance = Ref<CharacterSelection>(this);
    const Retention* kit = retention.get();
    // Copies the pointers, not the characters: the index and unlocked values set below are written
    // into the kit's own objects.
    characters = kit ? kit->characterSelection.characters : std::vector<CharacterPtr>{};
    charactersDict.clear();
    lockedCharacters.clear();
    // Read before the loop, which decides from this list which characters are owned.
    unlockedCharacters = readIdList(Constants::PURCHASED_CHARACTERS());
    for (size_t i = 0; i < characters.size(); ++i) {
        const CharacterPtr& c = characters[i];
        c->index = int(i);
        // If two characters share an id, the later one is found by that id.
        charactersDict[c->characterId] = c;
        // A configured unlocked flag adds an id only while none is owned. With nothing saved and
        // both a and b flagged, a is added and saved; at b the list is no longer empty, so b is
        // not added.
        if (c->unlocked && unlockedCharacters.empty()) {
            unlockedCharacters.push_back(c->characterId);
            save();
        }
        // The saved list sets the flag, so a character bought in an earlier run is marked unlocked
        // again here.
        if (contains(unlockedCharacters, c->characterId))
            c->unlocked = true;
        else
            lockedCharacters.push_back(c->characterId);
    }
}

// The returned list is a copy, but its pointers lead to the same characters as the tables.
std::vector<CharacterPtr> CharacterSelection::GetAllCharacters() {
    if (!live()) return {};
    return characters;
}
CharacterPtr CharacterSelection::GetCharacter(const std::string& characterId) {
    if (!live()) return nullptr;
    auto it = charactersDict.find(characterId);
    if (it == charactersDict.end()) {
        logWarning("Character Id not available!");
        return nullptr;
    }
    return it->second;
}
std::vector<std::string> CharacterSelection::GetLockedCharacters() {
    if (!live()) return {};
    return lockedCharacters;
}
std::vector<std::string> CharacterSelection::GetUnlockedCharacters() {
    if (!live()) return {};
    return unlockedCharacters;
}

// Without a live instance, or with an unknown id, the function returns without calling OnPurchase.
// Otherwise a given OnPurchase is called once, before this function returns, with the outcome and
// a message. No currency is taken until every check has passed.
void CharacterSelection::BuyCharacter(const std::string& characterId, std::function<void(bool, std::string)> OnPurchase) {
    if (!live()) return;
    auto it = charactersDict.find(characterId);
    if (it == charactersDict.end()) {
        logWarning("Character Id not available!");
        return;
    }
    Character& c = *it->second;
    auto reply = [&](bool ok, const char* message) {
        if (OnPurchase) OnPurchase(ok, message);
    };
    const IGCurrency price = CurrencyManager::GetCurrencyDetails(c.currencyId);
    if (price.iap) {
        logWarning("Can't buy character with IAP!");
        return reply(false, "Can't buy character with IAP! Use in game currency");
    }
    // A balance equal to the price is enough: with 80 held, a price of 80 goes through and a price
    // of 81 is refused.
    if (price.quantity < c.characterAmount) {
        log("Not enough amount of currency!");
        return reply(false, "Not enough money!");
    }
    if (contains(unlockedCharacters, characterId)) return reply(false, "Aready Purchased!");
    // EquipCharacter looks at this flag, so a bought character can be equipped without waiting for
    // the next awake.
    c.unlocked = true;
    // The price is taken by adding a negative quantity.
    CurrencyManager::AddQuantity(c.currencyId, -c.characterAmount);
    reply(true, "Purchase Success");
    unlockedCharacters.push_back(characterId);
    save();
}

// Takes no currency. True means the id was newly added and saved; an id already in the list gives
// false, just as an unknown one does.
bool CharacterSelection::UnlockCharacter(const std::string& characterId) {
    if (!live()) return false;
    if (!charactersDict.count(characterId)) {
        logWarning("Character Id not available!");
        return false;
    }
    if (contains(unlockedCharacters, characterId)) return false;
    unlockedCharacters.push_back(characterId);
    save();
    return true;
}

void CharacterSelection::EquipCharacter(const std::string& characterId) {
    CharacterSelection* self = live();
    if (!self) return;
    auto it = charactersDict.find(characterId);
    if (it == charactersDict.end()) {
        logWarning("Character Id not available!");
        return;
    }
    if (it->second->unlocked)
        self->engine().prefs().setString(Constants::EQUIPPED_CHARACTER, characterId);
    else
        log("Buy this character first!");
}

CharacterPtr CharacterSelection::GetEquippedCharacter() {
    CharacterSelection* self = live();
    if (!self) return nullptr;
    if (characters.empty()) {
        logWarning("No characters entered!");
        return nullptr;
    }
    auto it = charactersDict.find(self->engine().prefs().getString(Constants::EQUIPPED_CHARACTER, ""));
    // A stored id that is missing or no longer configured falls back to the first character. The
    // check for an empty list above is what makes front() valid.
    return it != charactersDict.end() ? it->second : characters.front();
}

// The index is the position in the kit's list, set on awake.
int CharacterSelection::GetCharacterIndex(const std::string& characterId) {
    if (!live()) return -1;
    auto it = charactersDict.find(characterId);
    return it == charactersDict.end() ? -1 : it->second->index;
}

// Answers from the list of owned ids, so an unknown id gives false without a warning.
bool CharacterSelection::IsCharacterUnlocked(const std::string& characterId) {
    if (!live()) return false;
    return contains(unlockedCharacters, characterId);
}

}  // namespace retention
