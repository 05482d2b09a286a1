#pragma once
// GameManager: the level runner's persistent records of coins, bought cannons and the equipped
// cannon, all in the settings store. It is the one place that names their keys; everything else
// goes through the class-wide properties below, which work without an instance (see StoredInt).
// A GameManager component in a scene writes the first-launch defaults on its first frame.
#include <cstdint>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "runner/stored_int.hpp"

// Expands X(N) for every cannon number N, 0 … 110.
#define RUNNER_CANNON_NUMBERS(X) \
    X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) \
    X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) \
    X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35) \
    X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) \
    X(48) X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) \
    X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(67) X(68) X(69) X(70) X(71) \
    X(72) X(73) X(74) X(75) X(76) X(77) X(78) X(79) X(80) X(81) X(82) X(83) \
    X(84) X(85) X(86) X(87) X(88) X(89) X(90) X(91) X(92) X(93) X(94) X(95) \
    X(96) X(97) X(98) X(99) X(100) X(101) X(102) X(103) X(104) X(105) X(106) X(107) \
    X(108) X(109) X(110)

namespace runner {

class GameManager : public platform::Behaviour<GameManager> {
public:
    static constexpr int kCannonCount = 111;

    // Key names.
    static constexpr std::string_view CANNON_INDEX = "Cannon Index";
    static constexpr std::string_view kHasPlayedBefore = "HasPlayedBefore";
#define RUNNER_BUYABLE_KEY(N) static constexpr std::string_view Buyable_##N = "Buyable_" #N;
    RUNNER_CANNON_NUMBERS(RUNNER_BUYABLE_KEY)
#undef RUNNER_BUYABLE_KEY

    // Class-wide properties: get reads the key (0 when absent), set stores the value unchanged.
    static constexpr StoredInt CoinCount{"CoinCount"};
    static constexpr StoredInt CANNON_INDEX_CHECK{CANNON_INDEX};  // absent means cannon 0
#define RUNNER_BUYABLE_CHECK(N) static constexpr StoredInt Buyable_##N##_Check{Buyable_##N};
    RUNNER_CANNON_NUMBERS(RUNNER_BUYABLE_CHECK)
#undef RUNNER_BUYABLE_CHECK

    // The ownership property of cannon n, or nullptr (warning logged) when n is not 0 … 110.
    static const StoredInt* buyableCheck(int n);

    // The live GameManager, if any; a GameManager of an unloaded scene reads as none.
    static inline platform::Ref<GameManager> instance;

    void awake() override;  // MakeSingleton()
    void start() override;  // first-launch defaults

    // Takes the instance slot, or destroys this component's object when a live GameManager holds it.
    void MakeSingleton();
    // When "HasPlayedBefore" is absent: stores it (0), "CoinCount" 0, "Buyable_0" 1 and
    // "Buyable_1" … "Buyable_110" 0. "Cannon Index" stays absent.
    static void WriteFirstLaunchDefaults();
    // Deletes every key in the settings store, those of every other part of the game included.
    void ResetValues();
};

}  // namespace runner
