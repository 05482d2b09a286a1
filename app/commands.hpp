#pragma once
#include "app/options.hpp"

namespace app {

// Runs the command named in the options; returns the process exit code.
int runCommand(const Options& options);

// The run's random seed: --seed when given, else a fresh non-deterministic one. Logged as the
// run's first line ("Random seed N (replay with --seed N)").
uint64_t announceSeed(const Options& options);

int runDemo(const Options& options);
int runPrefs(const Options& options);
int runSave(const Options& options);
int runHop(const Options& options);
int runKit(const Options& options);
int runChallengeServer(const Options& options);
int runStore(const Options& options);
int runRunner(const Options& options);
int runRunnerBalance(const Options& options);
int runRunnerVerify(const Options& options);
int runHazards(const Options& options);

}  // namespace app
