/*
 * Hands out strings from macros that a build may define beforehand; the fallbacks are literals, so
 * views of them stay valid throughout the program.
 */
#include "app/build_settings.hpp"

#include <string>

#ifndef GAME_PACKAGE_ID
#define GAME_PACKAGE_ID "com.cubehop.game"
#endif
#ifndef GAME_LIBRARY_NAME
#define GAME_LIBRARY_NAME "CubeHop.Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
#endif

namespace build {

std::string_view packageId() { return GAME_PACKAGE_ID; }
std::string_view libraryName() { return GAME_LIBRARY_NAME; }
std::string storeLink() { return "market://details?id=" + std::string(packageId()); }

}  // namespace build
