// Replay files: what a recorder writes reads back the same and plays back the same touches,
// and a file that is not sound is refused with its line named.
#include "platform/core/input_recording.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"

using namespace platform;

namespace {
// The same path for the same name on each call, so a test can write a file, read it back and
// remove it.
std::filesystem::path tempFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("input_recording_test_") + name);
}

// Opened in binary mode so that line endings are not translated and the comparison with the
// formatted text is byte for byte.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The touch state a frame sees, as text.
std::string touches(const Input& input) {
    std::string out;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.getTouch(i);
        // Phase, position and horizontal movement are all part of the text, so a replay that
        // differs in one of them gives a different string.
        out += std::to_string(t.fingerId) + ":" + std::to_string(int(t.phase)) + "@" + std::to_string(t.position.x) +
               "," + std::to_string(t.position.y) + "d" + std::to_string(t.deltaPosition.x) + " ";
    }
    return out + "axis " + std::to_string(input.getAxis("Horizontal")) + (input.getButtonDown("Cancel") ? " cancel" : "");
}

// Feeds a fixed little session into an engine, frame by frame, and notes what each frame saw.
std::vector<std::string> session(Engine& engine, const std::function<float(int)>& feed) {
    // Reads the input from within update, so it notes what game code would see in that frame, not
    // what was fed in.
    struct Probe : Behaviour<Probe> {
        std::vector<std::string>* seen = nullptr;
        void update() override { seen->push_back(touches(engine().input())); }
    };
    std::vector<std::string> seen;
    // The component keeps a pointer to this local vector, so the engine must not be stepped again
    // once session has returned.
    engine.createObject("Probe").addComponent<Probe>().seen = &seen;
    // feed runs before step is entered, so the input is in place when the frame starts; its return
    // value is the length of that frame.
    for (int f = 0; f < 6; ++f) engine.step(feed(f));
    return seen;
}

// Six frames that between them use each input call of the recorder test once or more. Returns the
// frame time in seconds.
float scripted(Engine& engine, int f) {
    Input& in = engine.input();
    switch (f) {
        case 0: in.touchDown(3, {10.5f, 20}); break;
        case 1:
            // Values such as 0.1 and -0.3 have no exact binary form, so they show whether the text
            // form brings back the very same float.
            in.touchMoveTo(3, {11.25f, 0.1f});
            in.setAxis("Horizontal", -0.3f);
            break;
        case 2: in.touchUp(3); in.pressButton("Cancel"); break;
        // Down and up within one frame: the replay must keep both events and their order.
        case 3: in.touchDown(4, {1, 2}); in.touchUp(4); break;
        case 4: in.setAxis("Horizontal", 7); break;  // clamped, and recorded as the 1 it became
        default: in.clear(); break;
    }
    // One frame has a different length, so a replay that assumed a steady rate would be noticed.
    return f == 2 ? 0.0333333f : 1.0f / 60;
}
}  // namespace

TEST(InputRecordingTest, ARecordedSessionReadsBackAndPlaysTheSameFrames) {
    const auto file = tempFile("session.rec");
    InputRecording header;
    header.command = "hop \"quoted\"";
    // The largest 64-bit unsigned value; reading it through a signed or floating type would lose
    // it.
    header.seed = 18446744073709551615ull;
    header.clockTicks = 639000000000000000;
    header.screen = std::make_pair(540, 960);
    // Covers a number, a text with tab, quotes and line break that must be escaped, and an empty
    // text, which has to stay distinct from a missing entry.
    header.stored = {{"HighScore", -12, ""}, {"Name", std::nullopt, "tab\there \"quoted\"\n"}, {"Empty", std::nullopt, ""}};
    std::vector<std::string> live;
    {
        // The block ends the recorder's life before the file is read back below.
        Engine engine;
        InputRecorder recorder(file, header);
        ASSERT_TRUE(recorder.ok());
        engine.input().setRecorder(&recorder);
        live = session(engine, [&](int f) { return scripted(engine, f); });
        // Detached while both are alive: the recorder is declared after the engine and so is
        // destroyed before it, which would leave the input with a dangling pointer.
        engine.input().setRecorder(nullptr);
        EXPECT_EQ(recorder.frames(), 6);
    }
    std::string error;
    auto read = readInputRecording(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->command, header.command);
    EXPECT_EQ(read->seed, header.seed);
    EXPECT_EQ(read->clockTicks, header.clockTicks);
    EXPECT_EQ(read->screen, header.screen);
    ASSERT_EQ(read->stored.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->stored[i].key, header.stored[i].key);
        EXPECT_EQ(read->stored[i].number, header.stored[i].number);
        EXPECT_EQ(read->stored[i].text, header.stored[i].text);
    }
    ASSERT_EQ(read->frameSeconds.size(), 6u);
    EXPECT_EQ(read->frameSeconds[2], 0.0333333f);  // bit for bit
    // Formatting what was parsed must give the file's own bytes, so reading loses nothing that
    // writing put there.
    EXPECT_EQ(formatInputRecording(*read), slurp(file));

    Engine again;
    InputPlayer player(*read);
    // The player takes the place of the script: it feeds the events of the next frame and returns
    // the recorded frame time, which drives the step.
    const auto replayed = session(again, [&](int) { return player.feedNextFrame(again.input(), nullptr); });
    EXPECT_EQ(replayed, live);
    EXPECT_TRUE(player.done());
    std::filesystem::remove(file);
}

TEST(InputRecordingTest, UnsoundFilesAreRefusedNamingTheLine) {
    const std::string head = "cubehop-input 1\n";
    // Each fault is only a part of the expected message, mostly beginning with the line number, so
    // the rest of the wording may change freely.
    const struct {
        std::string text, fault;
    } cases[] = {
        {"", "empty"},
        {"replay 1\n", ":1: not a replay file"},
        {"cubehop-input 2\n", ":1: version '2'"},
        {head + "frame 0.5\ndown 1 2\n", ":3: 'down' takes 3 value(s), not 2"},
        {head + "frame 2\n", ":2: frame time '2'"},
        {head + "frame -0.1\n", ":2: frame time"},
        {head + "frame nan\n", ":2: frame time"},
        {head + "down 1 2 3\n", ":2: 'down' before the first frame line"},
        {head + "frame 0\ndown 1024 0 0\n", ":3: finger '1024'"},
        {head + "frame 0\nmove 1 1e7 0\n", ":3: position"},
        {head + "frame 0\naxis Horizontal 1\n", ":3: 'Horizontal' is not a quoted"},
        {head + "frame 0\naxis \"H\" 1.5\n", ":3: axis value"},
        {head + "frame 0\nhold \"B\" 2\n", ":3: hold '2'"},
        {head + "frame 0\npress \"unclosed\nend 1\n", ":3: a string without its closing quote"},
        {head + "frame 0\npress \"a\\q\"\n", ":3: an unknown escape"},
        {head + "frame 0\njump\n", ":3: unknown record 'jump'"},
        {head + "seed -1\n", ":2: seed '-1'"},
        {head + "frame 0\nseed 1\n", ":3: 'seed' after the first frame"},
        {head + "screen 0 10\n", ":2: screen"},
        {head + "frame 0\nend 2\n", ":3: end line says '2' frames, the file holds 1"},
        {head + "frame 0\nend 1\nframe 0\n", ":4: 'frame' after the end line"},
        {head + "frame 0\n" + std::string(90000, 'x') + "\nend 1\n", ":3: line longer than 81920 bytes"},
        {head + "frame 0\npress \"" + std::string(17000, 'p') + "\"\nend 1\n", ":3: a string longer than 16384"},
        {head + "stored \"K\" 2147483648\n", ":2: stored value '2147483648' is neither"},
        {head + "stored \"K\" 1\nstored \"K\" \"x\"\n", ":3: stored key \"K\" twice"},
        {head + "frame 0\nstored \"K\" 1\n", ":3: 'stored' after the first frame"},
    };
    for (const auto& c : cases) {
        std::string error;
        LogCapture quiet;
        EXPECT_FALSE(parseInputRecording(c.text, "f.rec", error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << "error: " << error << "\nwanted: " << c.fault;
    }
    std::string error;
    std::string many = head + "frame 0\n";
    // One more than the 1000 events allowed in a frame. Each line is valid by itself, so only the
    // total can cause the refusal.
    for (int i = 0; i < 1001; ++i) many += "up 1\n";
    EXPECT_FALSE(parseInputRecording(many, "f.rec", error));
    EXPECT_NE(error.find("more than 1000 events in one frame"), std::string::npos) << error;
    // Nothing writes this file; failing to open it must give an empty result and an error text,
    // like a fault in the content.
    EXPECT_FALSE(readInputRecording(tempFile("missing.rec"), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(InputRecordingTest, ARunCutShortIsReadUpToItsLastWholeLineWithAWarning) {
    LogCapture log;
    std::string error;
    // The last line was cut in the middle of a string: it is left out, the frames before stay.
    auto r = parseInputRecording("cubehop-input 1\n# a comment\n\nframe 0.25\r\nkey \"Cancel\"\nframe 0.5\npress \"Can",
                                 "cut.rec", error);
    ASSERT_TRUE(r) << error;
    ASSERT_EQ(r->frameSeconds.size(), 2u);
    // Only the key event counts; the press on the cut line must not turn up with a shortened name.
    ASSERT_EQ(r->events.size(), 1u);
    // The event stands after the first frame line and before the second, and carries 1, so frames
    // are counted from 1 here.
    EXPECT_EQ(r->events[0].frame, 1u);
    EXPECT_EQ(r->events[0].name, "Cancel");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "cut.rec:7: a cut-off last line is left out"));
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "cut.rec: no end line (the recorded run was cut short); replaying its 2 frames"));
}
