#pragma once
// The hazards course's backdrop: a banded sky with the sun, clouds, two ranges of
// mountains, rolling hills and a row of trees over a hedge, each a layer far behind the
// course that slides with the camera rig by its own share (BackdropParallax). Laid out from
// fixed tables and a hash of each piece's index, never the seeded generator; every piece is
// a render-only box (no collider, body or per-frame hook).
namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace scenes {

// Builds the layers and the one component that moves them after `cameraRig`, with the
// art pixel of `pixelsPerUnit`, as scenery kept across reloads (see makeKeptScenery): a
// reload only points the kept backdrop at its new rig. Build the scene's light first: the
// colours are worked out for it.
void buildHazardsBackdrop(platform::Engine& engine, platform::GameObject& cameraRig, int pixelsPerUnit);

}  // namespace scenes
