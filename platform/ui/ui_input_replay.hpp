#pragma once
// The UI's share of a replay file: taps, holds, slides and scrolls that the front-end or a
// bot gives buttons, sliders and scroll views between frames are recorded with their object
// paths, and played back onto the objects found at those paths.
#include "platform/core/input_recording.hpp"

namespace platform {

class Engine;
class GameObject;

// Records, into the engine's input recorder (if one is set and no frame runs), what a caller
// does to this object: a tap, a slide to a normalized value, a scroll by pixels.
void recordUiPress(const GameObject& button);
void recordUiSlide(const GameObject& slider, float normalized);
void recordUiScroll(const GameObject& view, Vec2 pixels);

// Makes the recorder note, as each frame begins, which buttons were held down or let go.
void recordHeldButtons(Engine& engine, InputRecorder& recorder);

// Does what a UI event of a replay says; an object that is not there is a warning line.
void applyUiInput(Engine& engine, const InputEvent& event);

}  // namespace platform
