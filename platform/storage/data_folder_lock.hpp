#pragma once
// One process at a time owns a data folder. The owner holds an advisory lock (flock) on the folder's lock file
// "cubehop.lock", which the kernel releases when the process ends, however it ends. A process that finds the folder
// owned by another runs read-only: it reads what is there, and nothing it does is saved. Engines of one process
// share one hold on a folder.
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class DataFolderLock {
public:
    // Takes the folder (with one line of log when another process has it), waiting for it as long as
    // setDataFolderWait says. The process that takes a folder first removes the temporary files that earlier
    // writers left in it (see sweepTemporaryFiles). A folder whose lock file cannot be made or locked (a read-only
    // folder, a file system without locks) counts as owned: nothing else can be known about it.
    static std::shared_ptr<DataFolderLock> acquire(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool owned() const { return owned_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    DataFolderLock(std::filesystem::path folder, int fd, bool owned);
    std::filesystem::path folder_;
    int fd_ = -1;
    bool owned_ = false;
};

// How long acquire waits for a folder another process owns before it runs read-only: 0 (the default) does not
// wait; at most kMaxDataFolderWaitSeconds. Set once, from the command line, before any engine starts.
inline constexpr double kMaxDataFolderWaitSeconds = 86400;
void setDataFolderWait(double seconds);

}  // namespace platform
