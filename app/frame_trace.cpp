/*
 * Writes a run as text, one line a frame, so that two runs can be compared and the first differing
 * frame found. After each frame the live objects and the stored settings are folded into one hash,
 * written with the object count and whatever the frame printed. To get that printed text, standard
 * output is routed through a copying buffer from construction to destruction. The destructor adds
 * a closing line with the last frame's number and hash.
 */
#include "app/frame_trace.hpp"

#include <cstdio>
#include <iostream>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object_path.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "hazards/health.hpp"

namespace app {

using namespace platform;

void StateHash::bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Each byte is mixed in before the multiplication, so the order of the bytes matters. The
    // product wraps at 64 bits, which is well defined for unsigned numbers.
    for (size_t i = 0; i < size; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

void StateHash::text(const std::string& s) {
    // The length goes first so that neighbouring texts cannot blur: "ab", "c" and "a", "bc" would
    // otherwise give the same bytes.
    value(uint64_t(s.size()));
    bytes(s.data(), s.size());
}

uint64_t objectStateHash(const GameObject& g) {
    StateHash h;
    h.text(g.name());
    h.text(g.tag());
    h.value(uint8_t(g.activeSelf() ? 1 : 0));
    const Transform& t = g.transform();
    const Vec3 p = t.localPosition(), s = t.localScale();
    const Quat q = t.localRotation();
    // Hashed as raw bytes, so the slightest rounding difference shows, and 0 and -0 count as
    // different. An array of floats has no padding that could add stray bytes.
    const float placement[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
    h.bytes(placement, sizeof placement);
    // Components add to the hash only when the object has them.
    if (const auto* rect = g.getComponent<RectTransform>()) {
        const float ui[] = {rect->anchoredPosition.x, rect->anchoredPosition.y, rect->sizeDelta.x, rect->sizeDelta.y};
        h.bytes(ui, sizeof ui);
    }
    if (const auto* label = g.getComponent<Text>()) h.text(label->text);
    if (const auto* slider = g.getComponent<Slider>()) h.value(slider->value());
    if (const auto* health = g.getComponent<hazards::Health>()) h.value(health->m_curHealth);
    return h.digest();
}

namespace {
// The text of an event on one line: control characters as \xNN.
void appendEscaped(std::string& out, const std::string& line) {
    for (const char c : line) {
        // A tab becomes \x09. Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable; the
        // cast keeps them from looking negative and being escaped.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += esc;
        } else {
            out += c;
        }
    }
}

std::string hex(uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Index 3 with generation 2 gives 0x300000002, so an index that returns with another generation
// gets an entry of its own.
uint64_t key(Id id) { return (uint64_t(id.index) << 32) | id.generation; }
}  // namespace

// Passes standard output on unchanged and keeps a copy for the frame's events.
class FrameTrace::Tee : public std::streambuf {
public:
    // Has no buffer of its own, so all output passes through overflow or xsputn and is copied at
    // once.
    explicit Tee(std::streambuf* inner) : inner_(inner) {}
    std::string copy;

protected:
    int overflow(int c) override {
        // An end-of-file argument carries no character; the answer must be something other than
        // eof to signal success.
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        copy += char(c);
        return inner_->sputc(char(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        copy.append(s, size_t(n));
        return inner_->sputn(s, n);
    }
    int sync() override { return inner_->pubsync(); }

private:
    std::streambuf* inner_;
};

// Standard output is redirected only once the file is open. After a failure ok_ stays false, and
// afterFrame and the destructor do nothing.
FrameTrace::FrameTrace(const std::filesystem::path& file, bool objects)
    : out_(file, std::ios::binary | std::ios::trunc), objects_(objects) {
    if (!out_) {
        logError("Trace: cannot write " + file.string());
        return;
    }
    ok_ = true;
    coutBuffer_ = std::cout.rdbuf();
    tee_ = std::make_unique<Tee>(coutBuffer_);
    std::cout.rdbuf(tee_.get());
}

FrameTrace::~FrameTrace() {
    if (!ok_) return;
    std::cout.flush();
    // The old buffer must be back before tee_ is destroyed, or std::cout would be left pointing at
    // a dead object.
    std::cout.rdbuf(coutBuffer_);
    out_ << "end " << lastFrame_ << ' ' << hex(lastHash_) << takeEvents(true) << '\n';
}

// Takes the finished lines out of the copy. From "a\nb\nc" it returns " | a | b" and keeps "c";
// with `all`, used at the end of the trace, it returns "c" too.
std::string FrameTrace::takeEvents(bool all) {
    std::string& copy = tee_->copy;
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t nl = copy.find('\n', at);
        if (nl == std::string::npos) break;
        out += " | ";
        appendEscaped(out, copy.substr(at, nl - at));
        at = nl + 1;
    }
    if (all && at < copy.size()) {
        out += " | ";
        appendEscaped(out, copy.substr(at));
        at = copy.size();
    }
    copy.erase(0, at);  // a line still being written belongs to a later frame
    return out;
}

// The hash depends on the order of the objects as well as their state. `objects` receives the
// number hashed, without empty slots and templates.
uint64_t FrameTrace::stateHash(Engine& engine, size_t& objects) {
    StateHash h;
    objects = 0;
    for (const GameObject* g : engine.objects()) {
        if (!g || g->isTemplate()) continue;
        ++objects;
        const uint64_t own = objectStateHash(*g);
        h.value(own);
        if (!objects_) continue;
        auto [it, fresh] = objectHashes_.try_emplace(key(g->id()), own);
        // An object is written when first seen and then only when its own hash changes, with its
        // position among the counted objects, starting at 0. One that disappears gets no line here
        // but alters the frame's hash.
        if (fresh || it->second != own) {
            it->second = own;
            out_ << "~ " << objects - 1 << ' ' << hex(own) << ' ' << objectPath(*g) << '\n';
        }
    }
    for (const SettingsStore::Entry& e : engine.prefs().entries()) {
        h.text(e.key);
        // The type goes in as well, to tell a number from a string whose bytes happen to agree.
        h.value(uint8_t(e.type == SettingsStore::Type::Int ? 0 : 1));
        if (e.type == SettingsStore::Type::Int)
            h.value(e.intValue);
        else
            h.text(e.stringValue);
    }
    return h.digest();
}

void FrameTrace::afterFrame(Engine& engine) {
    if (!ok_) return;
    const uint64_t frame = engine.time().frameCount;
    // The engine has not stepped since the last line, so no second one is written; text printed
    // meanwhile waits in the copy for the next frame.
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    std::cout.flush();
    // With objects on, the changed objects are written first and the frame line after them:
    // the frame line closes its frame.
    size_t objects = 0;
    lastHash_ = stateHash(engine, objects);
    out_ << frame << ' ' << hex(lastHash_) << ' ' << objects << takeEvents(false) << '\n';
}

}  // namespace app
