#pragma once
// The difficulty tier of the course at a point of a runner level: which template folder the
// block standing there came from (0 very easy … 4 very hard), or 5 past the course, the win
// area (or where no block stands any more).
namespace runner {

class GameSceneManager;

int courseTierAt(const GameSceneManager& gsm, float x);
const char* courseTierName(int tier);

}  // namespace runner
