#pragma once
// Where the data folder is a copy in memory of the platform's lasting storage (a browser's
// IndexedDB), this asks for the latest writes to be copied there; the storage code calls it
// after every settings commit and whole-file write. Elsewhere files are on disk already and
// it does nothing.
namespace platform {

void requestDataFolderSync();

}  // namespace platform
