#pragma once
// CharacterSelection: the playable characters, which are unlocked (saved in
// "/PurchasedCharacters.txt"), buying one with an in-game currency, free unlocks and the
// equipped character (settings store "EQUIPPED_CHARACTER").
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "retention/settings.hpp"

namespace retention {

class Retention;

class CharacterSelection : public platform::Behaviour<CharacterSelection> {
public:
    static inline platform::Ref<CharacterSelection> instance;
    static inline std::vector<CharacterPtr> characters;
    static inline std::map<std::string, CharacterPtr> charactersDict;
    static inline std::vector<std::string> unlockedCharacters;
    static inline std::vector<std::string> lockedCharacters;

    platform::Ref<Retention> retention;

    void awake() override;

    static std::vector<CharacterPtr> GetAllCharacters();
    static CharacterPtr GetCharacter(const std::string& characterId);  // nullptr when not configured
    static std::vector<std::string> GetLockedCharacters();
    static std::vector<std::string> GetUnlockedCharacters();
    static void BuyCharacter(const std::string& characterId, std::function<void(bool, std::string)> OnPurchase);
    static bool UnlockCharacter(const std::string& characterId);
    static void EquipCharacter(const std::string& characterId);
    static CharacterPtr GetEquippedCharacter();
    static int GetCharacterIndex(const std::string& characterId);  // -1 when not configured
    static bool IsCharacterUnlocked(const std::string& characterId);

    static void resetStatics();
};

}  // namespace retention
