#include "frontend/frontend.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/render.hpp"
#include "frontend/frame_buffer.hpp"
#include "frontend/gl.hpp"
#include "frontend/gl_context.hpp"
#include "frontend/scene_renderer.hpp"
#include "frontend/sdl_audio.hpp"
#include "frontend/texture_cache.hpp"
#include "frontend/ui_frame.hpp"
#include "frontend/ui_renderer.hpp"
#include "frontend/window_services.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/background_writer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"

namespace frontend {

using platform::Vec2;

namespace {
constexpr int kMouseFinger = 0;
constexpr int kFirstTouchFinger = 10;
// A press that moves further than this over a scroll view becomes a drag of the view.
constexpr float kDragThresholdPixels = 8.0f;
constexpr float kWheelPixels = 40.0f;
}  // namespace

struct Frontend::Impl {
    platform::Engine& engine;
    FrontendConfig config;
    std::unique_ptr<GlContext> context;
    TextureCache textures;
    SceneRenderer scene{textures};
    UiRenderer ui{textures};
    UiCollector uiCollector;  // the UI of the frame being drawn
    std::shared_ptr<OverlayState> overlayState = std::make_shared<OverlayState>();
    Overlays overlays;
    bool audio = false;

    // The frame is drawn into this buffer and copied to the window from it, so captures
    // read exactly what the player sees. In a page the frame is drawn into the canvas's own
    // buffer instead: the page reads it back within the frame just as well, and the copy
    // into the canvas is a slow path on a software WebGL (most of the page's frame time).
#ifdef __EMSCRIPTEN__
    static constexpr bool kDrawIntoWindow = true;
#else
    static constexpr bool kDrawIntoWindow = false;
#endif
    FrameBuffer frameBuffer;
    GLuint drawnTarget = 0;  // the framebuffer the last frame was drawn into, and its size
    int drawnWidth = 0, drawnHeight = 0;
    bool drewOnce = false;
    uint64_t drawnFrame = 0;  // the engine frame the buffer holds
    bool drawsIntoWindow() const { return kDrawIntoWindow && !context->offscreen(); }

    // Pointer state (mouse or first touch) for the UI.
    platform::Ref<platform::Button> pressed;
    platform::Ref<platform::ScrollRect> scrollCandidate, dragging;
    platform::Ref<platform::Slider> slider;  // the slider the pointer holds
    std::optional<Vec2> mouseAt;  // where the mouse is over the window (pixels), for hovering
    Vec2 pointerDownAt{0}, pointerAt{0};
    bool pointerDown = false;
    int pointerFinger = -1;
    std::unordered_map<SDL_FingerID, int> fingers;
    int nextFinger = kFirstTouchFinger;
    bool left = false, right = false;

    std::optional<std::filesystem::path> recordFolder;
    int recordEvery = 1;
    uint64_t recorded = 0;
    bool recordingDue = false;  // a recorded frame held back until the scene is built

    // Scene loads run at the end of a frame: the new scene's creation and first-frame hooks
    // run at the start of the next. A frame that ends with a load is therefore not drawn (the
    // lane, the shop's buttons and the camera itself would be missing); what is on the screen
    // stays, and captures and recordings wait for the next frame.
    int seenSceneLoads = -1;
    bool sceneHalfBuilt() {
        const int loads = engine.scenes().loadCount();
        const bool fresh = seenSceneLoads >= 0 && loads != seenSceneLoads;
        seenSceneLoads = loads;
        return fresh;
    }

    Impl(platform::Engine& e, const FrontendConfig& c) : engine(e), config(c) {}

    ~Impl() {
        if (context) context->makeCurrent();  // the buffers and renderers free their GL objects
    }

    void syncScreenSize() {
        engine.screen().width = context->width();
        engine.screen().height = context->height();
    }

    // Window coordinates (origin top-left, in window points) to screen pixels (origin bottom-left).
    Vec2 toPixels(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(context->window(), &ww, &wh);
        const float sx = ww > 0 ? float(context->width()) / float(ww) : 1.0f;
        const float sy = wh > 0 ? float(context->height()) / float(wh) : 1.0f;
        return Vec2(float(x) * sx, float(context->height()) - float(y) * sy);
    }

    // ---- pointer: the first touch, and the UI's press and drag ----
    void pointerPressed(int finger, Vec2 at) {
        engine.input().touchDown(finger, at);
        if (pointerDown) return;  // a second finger: a touch for the game, nothing for the UI
        pointerDown = true;
        pointerFinger = finger;
        pointerDownAt = pointerAt = at;
        const UiFrame frame = collectUi(engine);
        pressed = topmostButton(frame, at);
        if (platform::Button* b = pressed.get()) b->held = true;
        scrollCandidate = topmostScrollRect(frame, at);
        dragging = nullptr;
        slider = pressed ? nullptr : topmostSlider(frame, at);
        if (slider) slideTo(at);
    }

    // A held slider follows the pointer across its rectangle.
    void slideTo(Vec2 at) {
        platform::Slider* s = slider.get();
        auto* rt = s ? s->gameObject().getComponent<platform::RectTransform>() : nullptr;
        if (!rt) return;
        const auto r = rt->screenRect();
        if (r.width > 0) s->setNormalizedValue(std::clamp((at.x - r.x) / r.width, 0.0f, 1.0f));
    }

    void pointerMoved(int finger, Vec2 at) {
        engine.input().touchMoveTo(finger, at);
        if (!pointerDown || finger != pointerFinger) return;
        const Vec2 delta = at - pointerAt;
        pointerAt = at;
        if (slider) {
            slideTo(at);
            return;
        }
        if (!dragging && scrollCandidate && glm::length(at - pointerDownAt) > kDragThresholdPixels) {
            dragging = scrollCandidate;
            if (platform::Button* b = pressed.get()) b->held = false;
            pressed = nullptr;  // a drag is not a tap
            if (auto* view = dragging.get()) scroll(*view, at - pointerDownAt);
            return;
        }
        if (auto* view = dragging.get()) scroll(*view, delta);
    }

    // Scroll views move in their content's parent units: screen pixels over that parent's scale.
    static void scroll(platform::ScrollRect& view, Vec2 pixels) {
        Vec2 scale(1.0f);
        if (platform::RectTransform* content = view.content.get())
            if (platform::RectTransform* parent = content->parentRectTransform()) scale = parent->placement().scale;
        if (scale.x != 0 && scale.y != 0) view.scrollBy(pixels / scale);
    }

    void pointerReleased(int finger, Vec2 at) {
        engine.input().touchUp(finger);
        if (!pointerDown || finger != pointerFinger) return;
        pointerDown = false;
        pointerFinger = -1;
        platform::Button* target = pressed.get();
        if (target) target->held = false;
        pressed = nullptr;
        slider = nullptr;
        dragging = nullptr;
        scrollCandidate = nullptr;
        if (!target) return;
        const UiFrame frame = collectUi(engine);
        if (topmostButton(frame, at) == target && target->usable()) target->press();
    }

    void wheel(float x, float y) {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        const UiFrame frame = collectUi(engine);
        if (auto* view = topmostScrollRect(frame, toPixels(mx, my))) scroll(*view, Vec2(-x, -y) * kWheelPixels);
    }

    void key(SDL_Keycode code, bool down) {
        switch (code) {
            case SDLK_LEFT:
            case SDLK_a: left = down; break;
            case SDLK_RIGHT:
            case SDLK_d: right = down; break;
            case SDLK_ESCAPE:
                // Skips a playing video; otherwise it is the back key of the screen.
                if (down && overlayState->videoPlaying())
                    overlayState->skipVideo();
                else if (down)
                    engine.input().pressButton("Cancel");
                break;
            case SDLK_F11:
                if (down) toggleFullscreen();
                break;
            default: break;
        }
        engine.input().setAxis("Horizontal", float(int(right) - int(left)));
    }

    // F11: the desktop's full screen and back (windowed only).
    void toggleFullscreen() {
        if (context->offscreen()) return;
        SDL_Window* w = context->window();
        const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            platform::logWarning(std::string("Frontend: cannot switch full screen: ") + SDL_GetError());
        syncScreenSize();
    }

    Vec2 fingerPixels(float nx, float ny) const {
        return Vec2(nx * float(context->width()), (1.0f - ny) * float(context->height()));
    }

    int fingerFor(SDL_FingerID id, bool create) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        if (!create) return -1;
        const int finger = nextFinger++;
        fingers[id] = finger;
        return finger;
    }

    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    syncScreenSize();
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseAt.reset();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerPressed(kMouseFinger, toPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mouseAt = toPixels(e.motion.x, e.motion.y);
                if (e.motion.state & SDL_BUTTON_LMASK) pointerMoved(kMouseFinger, *mouseAt);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerReleased(kMouseFinger, toPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL: wheel(float(e.wheel.x), float(e.wheel.y)); break;
            case SDL_FINGERDOWN: pointerPressed(fingerFor(e.tfinger.fingerId, true), fingerPixels(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERMOTION: {
                const int f = fingerFor(e.tfinger.fingerId, false);
                if (f >= 0) pointerMoved(f, fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                const int f = fingerFor(e.tfinger.fingerId, false);
                if (f >= 0) pointerReleased(f, fingerPixels(e.tfinger.x, e.tfinger.y));
                fingers.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat) key(e.key.keysym.sym, true);
                break;
            case SDL_KEYUP: key(e.key.keysym.sym, false); break;
            default: break;
        }
        return true;
    }

    void showDueNotifications() {
        auto* scheduled = dynamic_cast<platform::ScheduledNotifications*>(engine.services().notifications.get());
        if (!scheduled || scheduled->pending().empty()) return;
        for (const auto& n : scheduled->due(engine.clock().nowSeconds())) {
            std::string text = n.title.empty() ? n.message : n.title + ": " + n.message;
            overlayState->addBanner(std::move(text), engine.time().realtimeSinceStartup);
        }
    }

    void draw() {
        context->makeCurrent();
        const int w = context->width(), h = context->height();
        GLuint fbo = 0;
        if (!drawsIntoWindow()) {
            frameBuffer.resize(w, h);
            fbo = frameBuffer.id();
        }
        drawnTarget = fbo;
        drawnWidth = w;
        drawnHeight = h;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        scene.render(engine, fbo, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        overlayState->describe(engine.time().realtimeSinceStartup, overlays);
        const UiFrame& frame = uiCollector.collect(engine);
        // The button under a mouse that holds none, found in the frame being drawn.
        const platform::Button* hovered = !pointerDown && mouseAt ? topmostButton(frame, *mouseAt) : nullptr;
        // The UI back to front, with the 3D objects placed on it (the shop's skin spheres)
        // drawn at their place in it: over their own element, under the elements after it.
        const platform::Button* held = pointerDown ? pressed.get() : nullptr;
        size_t from = 0;
        for (const UiMesh& mesh : frame.meshes) {
            if (mesh.drawAfter > from) {
                ui.renderItems(frame, from, mesh.drawAfter, w, h, held, hovered);
                from = mesh.drawAfter;
            }
            scene.renderUiMesh(engine, *mesh.renderer, fbo, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        }
        ui.renderItems(frame, from, frame.items.size(), w, h, held, hovered);
        // The overlays over all.
        if (overlays.video || !overlays.banners.empty()) ui.render(UiFrame{}, w, h, nullptr, overlays);
        drewOnce = true;
        drawnFrame = engine.time().frameCount;
    }

    RgbaImage read() {
        RgbaImage image;
        const int fboWidth = drawnWidth, fboHeight = drawnHeight;
        image.width = fboWidth;
        image.height = fboHeight;
        image.rgba.resize(size_t(fboWidth) * size_t(fboHeight) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawnTarget);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, fboWidth, fboHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        // GL reads bottom to top; files and callers want top to bottom. The window is opaque.
        const size_t row = size_t(fboWidth) * 4;
        std::vector<uint8_t> swap(row);
        for (int y = 0; y < fboHeight / 2; ++y) {
            uint8_t* a = image.rgba.data() + size_t(y) * row;
            uint8_t* b = image.rgba.data() + size_t(fboHeight - 1 - y) * row;
            std::copy(a, a + row, swap.data());
            std::copy(b, b + row, a);
            std::copy(swap.data(), swap.data() + row, b);
        }
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        return image;
    }

    void present() {
        if (context->offscreen()) return;
        if (drawsIntoWindow()) return context->present();
        const int w = frameBuffer.width(), h = frameBuffer.height();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        context->present();
    }
};

std::unique_ptr<Frontend> Frontend::create(const FrontendConfig& config, platform::Engine& engine) {
    GlContextConfig cc;
    cc.width = config.width;
    cc.height = config.height;
    cc.title = config.title;
    cc.offscreen = config.offscreen;
    if (!cc.offscreen && !displayAvailable()) {
        platform::log("Frontend: no display here; drawing offscreen");
        cc.offscreen = true;
    }
    auto context = GlContext::create(cc);
    if (!context) return nullptr;

    std::unique_ptr<Frontend> front(new Frontend());
    front->impl_ = std::make_unique<Impl>(engine, config);
    Impl& impl = *front->impl_;
    impl.context = std::move(context);
    if (!impl.scene.init() || !impl.ui.init()) {
        platform::logWarning("Frontend: the renderer cannot start; running without pixels");
        return nullptr;
    }
    impl.syncScreenSize();
    // Sound only with a window: offscreen runs are bots, tests and recordings.
    if (config.audio && !impl.context->offscreen()) {
        if (auto audio = SdlAudio::open()) {
            engine.services().audio = std::move(audio);
            impl.audio = true;
        }
    }
    if (config.windowServices && !impl.context->offscreen()) {
        engine.services().ads = std::make_unique<WindowRewardedAds>(engine, impl.overlayState);
        engine.services().shareSheet = std::make_unique<WindowShareSheet>(engine, impl.overlayState);
        engine.services().urlOpener = std::make_unique<WindowUrlOpener>(engine, impl.overlayState);
    }
    return front;
}

Frontend::~Frontend() {
    if (!impl_) return;
    platform::Engine& engine = impl_->engine;
    // The services that point into this front-end go back to their local forms.
    if (dynamic_cast<WindowRewardedAds*>(engine.services().ads.get()))
        engine.services().ads = std::make_unique<platform::LocalRewardedAds>(engine);
    if (dynamic_cast<WindowShareSheet*>(engine.services().shareSheet.get()))
        engine.services().shareSheet = std::make_unique<platform::LocalShareSheet>(engine);
    if (dynamic_cast<WindowUrlOpener*>(engine.services().urlOpener.get()))
        engine.services().urlOpener = std::make_unique<platform::LocalUrlOpener>();
    if (impl_->audio) engine.services().audio = std::make_unique<platform::SilentAudio>(engine);
    engine.input().clear();
}

bool Frontend::pumpEvents() {
    Impl& impl = *impl_;
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e))
        if (!impl.handle(e)) open = false;
    if (!impl.context->offscreen() && impl.config.windowServices) impl.showDueNotifications();
    // A video that ended (or was skipped) pays out here, before the frame, like a button press.
    impl.overlayState->update(impl.engine.time().realtimeSinceStartup, impl.overlays);
    return open;
}

void Frontend::render() {
    Impl& impl = *impl_;
    auto& captures = impl.engine.render().captureRequests;
    const uint64_t frame = impl.engine.time().frameCount;
    if (impl.recordFolder && frame % uint64_t(impl.recordEvery) == 0) impl.recordingDue = true;
    if (impl.sceneHalfBuilt()) return;
    const bool recordNow = impl.recordingDue;
    impl.recordingDue = false;
    const bool needed = !impl.context->offscreen() || impl.config.drawEveryFrame || !captures.empty() || recordNow;
    if (!needed) return;
    impl.draw();
    ++framesDrawn_;
    if (!captures.empty() || recordNow) {
        auto image = std::make_shared<const RgbaImage>(impl.read());
        if (!captures.empty() && !captureWriter_) captureWriter_ = std::make_unique<platform::BackgroundWriter>();
        for (const auto& request : captures) {
            captureWriter_->submit(request.file, [file = request.file, image] { savePng(file, *image); });
            lastCapture_ = request.file;
        }
        captures.clear();
        if (recordNow) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(++impl.recorded));
            savePng(*impl.recordFolder / name, *image);
        }
    }
    impl.present();
}

const std::optional<std::filesystem::path>& Frontend::lastCapture() const {
    if (lastCapture_) platform::waitForBackgroundWrite(*lastCapture_);
    return lastCapture_;
}

RgbaImage Frontend::readPixels() {
    Impl& impl = *impl_;
    impl.context->makeCurrent();
    // A page's canvas buffer lasts only until the browser shows it: drawn again to be read.
    if (!impl.drewOnce || impl.drawnFrame != impl.engine.time().frameCount || impl.drawsIntoWindow()) impl.draw();
    return impl.read();
}

void Frontend::setRecording(const std::filesystem::path& folder, int everyNthFrame) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        platform::logError("Frontend: cannot record into \"" + folder.string() + "\": " + ec.message());
        return;
    }
    impl_->recordFolder = folder;
    impl_->recordEvery = std::max(1, everyNthFrame);
}

int Frontend::width() const { return impl_->context->width(); }
int Frontend::height() const { return impl_->context->height(); }
bool Frontend::offscreen() const { return impl_->context->offscreen(); }
bool Frontend::hasAudio() const { return impl_->audio; }

}  // namespace frontend
