// The skin save-file reader: any bytes are refused or read; a file read is written back and reads the same.
#include "fuzz/fuzz_check.hpp"
#include "skins/models_file_format.hpp"

namespace {

// Models are held through pointers, and two readings allocate their own, so comparing pointers
// across a and b would always differ. Entries are compared by position and field, which makes
// order part of being the same.
bool sameCatalogue(const skins::ModelsFile& a, const skins::ModelsFile& b) {
    if (a.libraryName != b.libraryName || a.models.models.size() != b.models.models.size()) return false;
    for (size_t i = 0; i < a.models.models.size(); ++i) {
        const skins::ModelData& x = *a.models.models[i];
        const skins::ModelData& y = *b.models.models[i];
        if (x.modelNumber != y.modelNumber || x.modelName != y.modelName || x.unlocked != y.unlocked) return false;
        // The selection is the same element (identity), or the same detached value.
        if ((a.models.selectedModel == a.models.models[i]) != (b.models.selectedModel == b.models.models[i])) return false;
    }
    // The loop settled which entry, if any, is selected. What remains is a selection outside the
    // list, which only its fields can match, or no selection, which must then be missing on both
    // sides.
    const auto* s = a.models.selectedModel.get();
    const auto* t = b.models.selectedModel.get();
    if ((s == nullptr) != (t == nullptr)) return false;
    return s == nullptr || (s->modelNumber == t->modelNumber && s->modelName == t->modelName && s->unlocked == t->unlocked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    const skins::ModelsReadResult read = skins::readModelsFile(fuzzcheck::textOf(data, size));
    // With a file and an empty error this is true != false, with no file and an error false !=
    // true; both or neither fails.
    fuzzcheck::require(read.file.has_value() != !read.error.empty(), "exactly one of file and error is set");
    if (!read.file) return 0;
    const std::string written = skins::writeModelsFile(read.file->models, read.file->libraryName);
    const skins::ModelsReadResult again = skins::readModelsFile(written);
    fuzzcheck::require(again.file.has_value(), "a catalogue that was read, written back, reads");
    fuzzcheck::require(sameCatalogue(*read.file, *again.file), "a catalogue written back reads the same");
    // Comparing the text also catches differences in anything written that sameCatalogue does not
    // look at.
    fuzzcheck::require(skins::writeModelsFile(again.file->models, again.file->libraryName) == written,
                       "writing is stable");
    return 0;
}
