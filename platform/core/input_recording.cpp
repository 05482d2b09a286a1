/*
 * Turns a run's input into line-based text and back, and replays it. For reading,
 * parseInputRecording cuts the text into lines, splitFields splits a record into fields, and
 * Parser::line checks it and adds it to the recording. For writing, formatInputRecording, which
 * has the whole recording at hand, and InputRecorder, which writes frame by frame during the run,
 * share writeHeader and writeEvent. The text gives an event's frame by place alone: it belongs to
 * the frame line above it. InputPlayer walks frames and events with two cursors that move only
 * forward, so events must be in ascending frame order.
 */
#include "platform/core/input_recording.hpp"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/number_text.hpp"

namespace platform {

namespace {
constexpr std::string_view kMagic = "cubehop-input";
constexpr size_t kMaxString = 16384;
constexpr size_t kMaxLine = 81920;  // room for a string of kMaxString bytes written as \xNN escapes
constexpr size_t kMaxFrames = 10'000'000;
constexpr size_t kMaxEventsPerFrame = 1000;
constexpr int kMaxFinger = 1023;
constexpr double kMaxPixels = 1e6;
constexpr double kMaxFrameSeconds = 1;
constexpr size_t kMaxStored = 100'000;

std::string quote(std::string_view s) {
    std::string out = "\"";
    for (const char ch : s) {
        // The unsigned value matters where char is signed: a UTF-8 byte such as 0xc3 would be
        // negative there, pass the c < 0x20 test and be escaped with a negative table index. Bytes
        // from 0x80 up are copied as they are.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            // A raw line break would end the record early, as the parser cuts the text into lines
            // before it looks at quotes.
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static const char* kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One line split into its fields: bare words and quoted strings (unescaped).
struct Field {
    std::string text;
    bool quoted = false;
};

// Returns false with `error` set at the first fault. Only spaces separate fields, and a run of
// them counts as one, so a line of spaces gives no fields and still succeeds.
bool splitFields(std::string_view line, std::vector<Field>& fields, std::string& error) {
    fields.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        Field f;
        if (line[i] != '"') {
            const size_t end = std::min(line.find(' ', i), line.size());
            f.text = std::string(line.substr(i, end - i));
            if (f.text.find('"') != std::string::npos) {
                error = "a quote inside a word";
                return false;
            }
            i = end;
        } else {
            // The flag outlives the quotes: it lets a stored "12" stay a text while a bare 12
            // becomes a number.
            f.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    f.text += c;
                } else if (i >= line.size()) {
                    // A lone backslash at the end leaves `closed` false, so it is reported as a
                    // missing closing quote.
                    break;
                } else {
                    const char e = line[i++];
                    if (e == '"' || e == '\\') {
                        f.text += e;
                    } else if (e == 'n') {
                        f.text += '\n';
                    } else if (e == 't') {
                        // Both digits must lie inside the line before they are read. \x41 gives 4
                        // * 16 + 1 = 65, the letter A.
                        f.text += '\t';
                    } else if (e == 'x' && i + 1 < line.size() && hexDigit(line[i]) >= 0 && hexDigit(line[i + 1]) >= 0) {
                        f.text += char(hexDigit(line[i]) * 16 + hexDigit(line[i + 1]));
                        i += 2;
                    } else {
                        error = "an unknown escape in a string";
                        return false;
                    }
                }
                // Tested as the text grows, after unescaping, so the limit counts bytes of the
                // value and not of its escapes.
                if (f.text.size() > kMaxString) {
                    error = "a string longer than " + std::to_string(kMaxString) + " bytes";
                    return false;
                }
            }
            if (!closed) {
                error = "a string without its closing quote";
                return false;
            }
            // Refuses "a"b and "a""b", which would otherwise be read as two fields.
            if (i < line.size() && line[i] != ' ') {
                error = "no space after a string";
                return false;
            }
        }
        fields.push_back(std::move(f));
    }
    return true;
}

// from_chars takes no leading space or plus sign, and the p == e test refuses leftovers such as
// the x in 12x. Since `out` may then already hold 12, callers must not use it after false.
template <class T>
bool wholeNumber(const Field& f, T& out) {
    if (f.quoted) return false;
    const char* b = f.text.data();
    const char* e = b + f.text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

bool decimal(const Field& f, double limit, float& out) {
    if (f.quoted) return false;
    const std::optional<double> v = parseDouble(f.text);
    // NaN needs isfinite, as its comparison with the limit is false. The limit is applied to the
    // double, before narrowing to float can round it.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > limit) return false;
    out = float(*v);
    return true;
}

// Holds what must carry over from line to line. The caller fills `fields`, then calls line(); when
// that returns false, `fault` holds the reason and parsing is to stop, since a flag or a key may
// already be marked as seen.
struct Parser {
    InputRecording rec;
    std::vector<Field> fields;
    std::string fault;  // what is wrong with the current line
    size_t eventsThisFrame = 0;
    bool sawEnd = false;
    bool sawCommand = false, sawSeed = false, sawClock = false, sawScreen = false;
    std::unordered_set<std::string> storedKeys;

    // `count` includes the record word itself, so expect(4) means three values. It has to pass
    // before fields[1] and later ones are indexed.
    bool expect(size_t count) {
        if (fields.size() == count) return true;
        fault = "'" + fields[0].text + "' takes " + std::to_string(count - 1) + " value(s), not " +
                std::to_string(fields.size() - 1);
        return false;
    }

    // A recorded frame closes the header, so an empty frameSeconds is the test for still being in
    // it.
    bool header(bool& seen) {
        if (!rec.frameSeconds.empty()) {
            fault = "'" + fields[0].text + "' after the first frame";
            return false;
        }
        if (seen) {
            fault = "'" + fields[0].text + "' twice";
            return false;
        }
        seen = true;
        return true;
    }

    bool finger(const Field& f, int& out) {
        if (wholeNumber(f, out) && out >= 0 && out <= kMaxFinger) return true;
        fault = "finger '" + f.text + "' is not a whole number from 0 to " + std::to_string(kMaxFinger);
        return false;
    }

    bool pixels(const Field& x, const Field& y, Vec2& out) {
        if (decimal(x, kMaxPixels, out.x) && decimal(y, kMaxPixels, out.y)) return true;
        fault = "position '" + x.text + " " + y.text + "' is not two numbers within ±1e6";
        return false;
    }

    // Empty names are refused, so the recorder has to drop stored values with an empty key, and
    // writeHeader has to leave out an empty command.
    bool name(const Field& f, std::string& out) {
        if (!f.quoted || f.text.empty()) {
            fault = "'" + f.text + "' is not a quoted, non-empty string";
            return false;
        }
        out = f.text;
        return true;
    }

    // Checks one record and applies it to `rec`. It needs at least one field, which
    // parseInputRecording ensures by skipping lines without any. Header records, frame and end
    // return on their own; what is left is an event, filled in by its kind and then put through
    // shared checks.
    bool line() {
        const std::string& word = fields[0].text;
        if (fields[0].quoted) {
            fault = "a line starts with a string";
            return false;
        }
        if (sawEnd) {
            fault = "'" + word + "' after the end line";
            return false;
        }
        // The && chain fixes the order: place and repetition first, then the field count, and only
        // then the value in fields[1].
        if (word == "command") return header(sawCommand) && expect(2) && name(fields[1], rec.command);
        if (word == "seed") {
            uint64_t s = 0;
            if (!header(sawSeed) || !expect(2)) return false;
            if (!wholeNumber(fields[1], s)) {
                fault = "seed '" + fields[1].text + "' is not a whole number from 0 to 2^64-1";
                return false;
            }
            rec.seed = s;
            return true;
        }
        if (word == "clock") {
            int64_t t = 0;
            if (!header(sawClock) || !expect(2)) return false;
            if (!wholeNumber(fields[1], t) || t < 0) {
                fault = "clock '" + fields[1].text + "' is not a whole number of ticks from 0";
                return false;
            }
            rec.clockTicks = t;
            return true;
        }
        if (word == "screen") {
            int w = 0, h = 0;
            if (!header(sawScreen) || !expect(3)) return false;
            if (!wholeNumber(fields[1], w) || !wholeNumber(fields[2], h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
                fault = "screen '" + fields[1].text + " " + fields[2].text + "' is not two sizes from 1 to 16384";
                return false;
            }
            rec.screen = std::make_pair(w, h);
            return true;
        }
        if (word == "stored") {
            if (!rec.frameSeconds.empty()) {
                fault = "'stored' after the first frame";
                return false;
            }
            InputRecording::StoredValue v;
            if (!expect(3) || !name(fields[1], v.key)) return false;
            int32_t n = 0;
            if (fields[2].quoted) {
                v.text = fields[2].text;
            } else if (wholeNumber(fields[2], n)) {
                v.number = n;
            } else {
                fault = "stored value '" + fields[2].text + "' is neither a 32-bit whole number nor a quoted string";
                return false;
            }
            // insert copies the key into the set, so `v` can still be moved into the list below;
            // `second` is false for a key already there.
            if (!storedKeys.insert(v.key).second) {
                fault = "stored key \"" + v.key + "\" twice";
                return false;
            }
            if (rec.stored.size() >= kMaxStored) {
                fault = "more than " + std::to_string(kMaxStored) + " stored values";
                return false;
            }
            rec.stored.push_back(std::move(v));
            return true;
        }
        if (word == "frame") {
            float s = 0;
            if (!expect(2)) return false;
            if (!decimal(fields[1], kMaxFrameSeconds, s) || s < 0) {
                fault = "frame time '" + fields[1].text + "' is not a number of seconds from 0 to 1";
                return false;
            }
            if (rec.frameSeconds.size() >= kMaxFrames) {
                fault = "more than " + std::to_string(kMaxFrames) + " frames";
                return false;
            }
            rec.frameSeconds.push_back(s);
            eventsThisFrame = 0;
            return true;
        }
        if (word == "end") {
            size_t n = 0;
            if (!expect(2)) return false;
            // The count must match the frame lines read, so a last line cut from "end 600" to "end
            // 60" does not pass for a finished run.
            if (!wholeNumber(fields[1], n) || n != rec.frameSeconds.size()) {
                fault = "end line says '" + fields[1].text + "' frames, the file holds " +
                        std::to_string(rec.frameSeconds.size());
                return false;
            }
            sawEnd = true;
            return true;
        }
        InputEvent e;
        using K = InputEvent::Kind;
        bool ok = false;
        if (word == "down" || word == "move") {
            e.kind = word == "down" ? K::Down : K::Move;
            ok = expect(4) && finger(fields[1], e.finger) && pixels(fields[2], fields[3], e.at);
        } else if (word == "up") {
            e.kind = K::Up;
            ok = expect(2) && finger(fields[1], e.finger);
        } else if (word == "axis") {
            e.kind = K::Axis;
            ok = expect(3) && name(fields[1], e.name);
            if (ok && !(decimal(fields[2], 1, e.value))) {
                fault = "axis value '" + fields[2].text + "' is not a number from -1 to 1";
                ok = false;
            }
        } else if (word == "key") {
            e.kind = K::Key;
            ok = expect(2) && name(fields[1], e.name);
        } else if (word == "clear") {
            e.kind = K::Clear;
            ok = expect(1);
        } else if (word == "press") {
            e.kind = K::Press;
            ok = expect(2) && name(fields[1], e.name);
        } else if (word == "hold") {
            e.kind = K::Hold;
            int held = 0;
            ok = expect(3) && name(fields[1], e.name);
            if (ok && (!wholeNumber(fields[2], held) || (held != 0 && held != 1))) {
                fault = "hold '" + fields[2].text + "' is not 0 or 1";
                ok = false;
            }
            e.value = float(held);
        } else if (word == "slide") {
            e.kind = K::Slide;
            ok = expect(3) && name(fields[1], e.name);
            // decimal bounds only the magnitude, giving -1 to 1, so the negative half is refused
            // here.
            if (ok && (!decimal(fields[2], 1, e.value) || e.value < 0)) {
                fault = "slider value '" + fields[2].text + "' is not a number from 0 to 1";
                ok = false;
            }
        } else if (word == "scroll") {
            e.kind = K::Scroll;
            ok = expect(4) && name(fields[1], e.name) && pixels(fields[2], fields[3], e.at);
        } else {
            fault = "unknown record '" + word + "'";
            return false;
        }
        if (!ok) return false;
        // An event takes its frame from the frame line above it, so one without such a line has
        // nowhere to go.
        if (rec.frameSeconds.empty()) {
            fault = "'" + word + "' before the first frame line";
            return false;
        }
        if (++eventsThisFrame > kMaxEventsPerFrame) {
            fault = "more than " + std::to_string(kMaxEventsPerFrame) + " events in one frame";
            return false;
        }
        // The number of frame lines so far is the current frame counted from 1: events below the
        // third line get 3. Appending in reading order keeps the frames ascending, as
        // feedNextFrame needs.
        e.frame = uint32_t(rec.frameSeconds.size());
        rec.events.push_back(std::move(e));
        return true;
    }
};

// Each record must match the field order and quoting that Parser::line expects. e.frame is not
// written, as the position in the text carries it.
void writeEvent(std::ostream& out, const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::Down:
        case K::Move:
            out << (e.kind == K::Down ? "down " : "move ") << e.finger << ' ' << formatFloat(e.at.x) << ' '
                << formatFloat(e.at.y);
            break;
        case K::Up: out << "up " << e.finger; break;
        case K::Axis: out << "axis " << quote(e.name) << ' ' << formatFloat(e.value); break;
        case K::Key: out << "key " << quote(e.name); break;
        case K::Clear: out << "clear"; break;
        case K::Press: out << "press " << quote(e.name); break;
        case K::Hold: out << "hold " << quote(e.name) << ' ' << (e.value != 0 ? 1 : 0); break;
        case K::Slide: out << "slide " << quote(e.name) << ' ' << formatFloat(e.value); break;
        case K::Scroll:
            out << "scroll " << quote(e.name) << ' ' << formatFloat(e.at.x) << ' ' << formatFloat(e.at.y);
            break;
    }
    out << '\n';
}

void writeHeader(std::ostream& out, const InputRecording& r) {
    out << kMagic << ' ' << InputRecording::kVersion << '\n';
    if (!r.command.empty()) out << "command " << quote(r.command) << '\n';
    if (r.seed) out << "seed " << *r.seed << '\n';
    if (r.clockTicks) out << "clock " << *r.clockTicks << '\n';
    if (r.screen) out << "screen " << r.screen->first << ' ' << r.screen->second << '\n';
    for (const InputRecording::StoredValue& v : r.stored) {
        out << "stored " << quote(v.key) << ' ';
        // `number` decides the type: when it is set, `text` is not written at all.
        if (v.number)
            out << *v.number;
        else
            out << quote(v.text);
        out << '\n';
    }
}
}  // namespace

std::optional<InputRecording> parseInputRecording(std::string_view text, std::string_view source, std::string& error) {
    Parser p;
    size_t lineNo = 0, at = 0;
    bool sawMagic = false;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const bool whole = end != std::string_view::npos;
        if (!whole) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string where = std::string(source) + ":" + std::to_string(lineNo) + ": ";
        if (line.size() > kMaxLine) {
            error = where + "line longer than " + std::to_string(kMaxLine) + " bytes";
            return std::nullopt;
        }
        if (!sawMagic) {
            const std::string expected = std::string(kMagic) + " " + std::to_string(InputRecording::kVersion);
            // The first line must match exactly. If only the name matches, the rest is shown as
            // the version: "cubehop-input 2" gives 2, and min keeps substr in range when nothing
            // follows the name.
            if (line != expected) {
                error = line.substr(0, kMagic.size()) == kMagic
                            ? where + "version '" + std::string(line.substr(std::min(line.size(), kMagic.size() + 1))) +
                                  "' is not one this game reads (" + std::to_string(InputRecording::kVersion) + ")"
                            : where + "not a replay file (it starts with '" + std::string(kMagic) + " 1')";
                return std::nullopt;
            }
            sawMagic = true;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        std::string fault;
        // A fault in splitting comes back in `fault`, one in the record in p.fault. The first is
        // empty when only the second applies, and that picks the message below.
        if (!splitFields(line, p.fields, fault) || (!p.fields.empty() && !p.line())) {
            // A run cut short leaves a part of its last line: no end line follows it.
            if (!whole && !p.sawEnd) {
                logWarning(where + "a cut-off last line is left out");
                break;
            }
            error = where + (fault.empty() ? p.fault : fault);
            return std::nullopt;
        }
    }
    if (!sawMagic) {
        error = std::string(source) + ": empty, not a replay file";
        return std::nullopt;
    }
    if (!p.sawEnd)
        logWarning(std::string(source) + ": no end line (the recorded run was cut short); replaying its " +
                   std::to_string(p.rec.frameSeconds.size()) + " frames");
    return std::move(p.rec);
}

std::optional<InputRecording> readInputRecording(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // A frame line is at least 8 bytes: the frame cap bounds a sound file's size.
    constexpr uintmax_t kMaxBytes = uintmax_t(kMaxFrames) * 64;
    if (ec) {
        error = file.string() + ": cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    // 10,000,000 frames * 64 gives 640,000,000 bytes, and the test comes before memory for the
    // whole file is set aside.
    if (size > kMaxBytes) {
        error = file.string() + ": " + std::to_string(size) + " bytes is more than a replay file may hold";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return std::nullopt;
    }
    std::string text(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // The file may have shrunk since its size was taken; the part that was not read is dropped
    // rather than parsed as zero bytes.
    text.resize(size_t(in.gcount()));
    return parseInputRecording(text, file.string(), error);
}

std::string formatInputRecording(const InputRecording& r) {
    std::ostringstream out;
    writeHeader(out, r);
    size_t e = 0;
    for (size_t f = 0; f < r.frameSeconds.size(); ++f) {
        out << "frame " << formatFloat(r.frameSeconds[f]) << '\n';
        // `e` goes on from frame to frame, so events must be ascending. `f` counts from 0 and the
        // event's frame from 1: index 0 takes the events with frame 1 or less, and events beyond
        // the last frame are not written.
        for (; e < r.events.size() && r.events[e].frame <= f + 1; ++e) writeEvent(out, r.events[e]);
    }
    out << "end " << r.frameSeconds.size() << '\n';
    return out.str();
}

// ---- recorder ----

InputRecorder::InputRecorder(const std::filesystem::path& file, const InputRecording& header)
    : out_(file, std::ios::binary | std::ios::trunc), file_(file) {
    // ok_ stays false here, which makes add, beginFrame and the destructor do nothing.
    if (!out_) {
        logError("Input recording: cannot write " + file.string());
        return;
    }
    // What the reader would refuse stays out: the recording stays readable.
    InputRecording readable = header;
    // The limits are those of name() and splitFields: one value beyond them would make the parser
    // refuse the whole file.
    std::erase_if(readable.stored, [](const InputRecording::StoredValue& v) {
        const bool fits = !v.key.empty() && v.key.size() <= kMaxString && v.text.size() <= kMaxString;
        if (!fits) logWarning("Input recording: the stored value \"" + v.key.substr(0, 64) + "\" is too long to record; left out");
        return !fits;
    });
    if (readable.stored.size() > kMaxStored) readable.stored.resize(kMaxStored);
    writeHeader(out_, readable);
    out_.flush();
    // Covers the opening and the header. It is not updated later, so the stream's own state has to
    // tell of failures during the run.
    ok_ = bool(out_);
}

InputRecorder::~InputRecorder() {
    if (!ok_) return;
    // What was fed after the last frame never reached the game: it is left out.
    out_ << "end " << frames_ << '\n';
    out_.flush();
    // A stream keeps its failed state, so a write that failed in an earlier frame shows up here
    // too.
    if (!out_) logError("Input recording: writing " + file_.string() + " failed");
}

void InputRecorder::add(InputEvent event) {
    // The event's frame field is left as given: the frame line it is written under decides.
    if (ok_) pending_.push_back(std::move(event));
}

void InputRecorder::beginFrame(float seconds) {
    if (!ok_) return;
    // Must come before the loop, since events the callback adds go to pending_ and are written
    // with this frame, after those already waiting.
    if (beforeFrame) beforeFrame(*this);
    out_ << "frame " << formatFloat(seconds) << '\n';
    for (const InputEvent& e : pending_) writeEvent(out_, e);
    pending_.clear();
    ++frames_;
    // Written through every second or so of play: a run that crashes keeps nearly all of it.
    if (frames_ % 60 == 0) out_.flush();
}

// ---- player ----

InputPlayer::InputPlayer(InputRecording recording) : recording_(std::move(recording)) {}

// Input and UI events share one list and are passed on in recorded order. A frame time may itself
// be 0, so use done() to tell the end.
float InputPlayer::feedNextFrame(Input& input, const std::function<void(const InputEvent&)>& ui) {
    if (done()) return 0;
    ++frame_;
    using K = InputEvent::Kind;
    // Events name the frame they were fed before, counted from 1.
    for (; event_ < recording_.events.size() && recording_.events[event_].frame <= frame_; ++event_) {
        const InputEvent& e = recording_.events[event_];
        switch (e.kind) {
            case K::Down: input.touchDown(e.finger, e.at); break;
            case K::Move: input.touchMoveTo(e.finger, e.at); break;
            case K::Up: input.touchUp(e.finger); break;
            case K::Axis: input.setAxis(e.name, e.value); break;
            case K::Key: input.pressButton(e.name); break;
            case K::Clear: input.clear(); break;
            // Press, Hold, Slide and Scroll end up here, and they are skipped when no `ui` is
            // given.
            default:
                if (ui) ui(e);
                break;
        }
    }
    return recording_.frameSeconds[frame_ - 1];
}

}  // namespace platform
