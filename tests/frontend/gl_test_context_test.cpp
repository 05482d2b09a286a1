// A render test that gets no GL context skips on a developer's machine and fails in CI,
// where a machine that cannot draw would otherwise pass every render test unseen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

std::pair<int, std::string> run(const std::string& command) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return {-1, out};
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(GlTestContextTest, WithoutAContextARenderTestSkipsButFailsInCi) {
    // SDL's dummy video driver has no OpenGL.
    const std::string test = " SDL_VIDEODRIVER=dummy " GAME_BINARY_DIR
                             "/unit_tests --gtest_filter=SceneRendererTest.LitCubeInFrontOfTheCameraOverItsBackground";
    const auto [hereCode, here] = run("env -u CI" + test);
    EXPECT_EQ(hereCode, 0) << here;
    EXPECT_NE(here.find("[  SKIPPED ]"), std::string::npos) << here;
    const auto [ciCode, ci] = run("env CI=1" + test);
    EXPECT_NE(ciCode, 0) << ci;
    EXPECT_NE(ci.find("CI requires one"), std::string::npos) << ci;
}

}  // namespace
