#pragma once
// pingPong(t, length): rises from 0 to length and falls back linearly, over and over
// (period 2 x length). A length of 0 or less, or a value that is not finite, gives 0.
namespace scenery {

float pingPong(float t, float length);

}  // namespace scenery
