#pragma once
// The store's 111 cannons as scene content: their prices, their templates and the records
// object (GameManager with its CannonArray) that store and level scenes hold.
#include <cstdint>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace store {
class CannonArray;
}

namespace scenes {

// The price of cannon n in coins (see the curve in cannons.cpp).
std::int32_t cannonCost(int n);

// Fills the array with the templates "Buyable_0" … "Buyable_110" (each a small 3D cannon with
// its Cannon price, placed beside the runner's start) and their pictures.
void addCannons(platform::Engine& engine, store::CannonArray& cannons);

// A root object "GameManager" with the GameManager records and the CannonArray.
platform::GameObject& addCannonRecords(platform::Engine& engine);

}  // namespace scenes
