/*
 * Converts the skin catalogue to and from a stream of typed records laid out like .NET binary
 * serialization. Writing walks from the root object to its skins and gives each distinct one an
 * id, so a skin that is both selected and listed is stored once and referred to twice. Reading has
 * two phases: records are parsed in file order with references kept as plain ids, then the end
 * record leads to finish(), which turns ids into shared pointers. Structural faults are thrown as
 * ParseError and leave readModelsFile() as text.
 */
#include "skins/models_file_format.hpp"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace skins {
namespace {

// Record type bytes.
constexpr uint8_t kHeader = 0x00;
constexpr uint8_t kClassWithId = 0x01;
constexpr uint8_t kClassWithMembersAndTypes = 0x05;
constexpr uint8_t kObjectString = 0x06;
constexpr uint8_t kBinaryArray = 0x07;
constexpr uint8_t kMemberReference = 0x09;
constexpr uint8_t kObjectNull = 0x0A;
constexpr uint8_t kMessageEnd = 0x0B;
constexpr uint8_t kBinaryLibrary = 0x0C;
constexpr uint8_t kObjectNullMultiple256 = 0x0D;
constexpr uint8_t kObjectNullMultiple = 0x0E;

// Member type bytes and the primitive types used.
constexpr uint8_t kTypePrimitive = 0;
constexpr uint8_t kTypeString = 1;
constexpr uint8_t kTypeClass = 4;
constexpr uint8_t kPrimitiveBoolean = 1;
constexpr uint8_t kPrimitiveInt32 = 8;

constexpr uint8_t kArraySingle = 0;

constexpr int32_t kHeaderId = -1;
constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;

constexpr std::string_view kModelsClass = "ModelsNamespace.Models";
constexpr std::string_view kModelDataClass = "ModelsNamespace.ModelData";
constexpr std::string_view kModelDataArrayClass = "ModelsNamespace.ModelData[]";
// The reader demands these names in exactly this order, and the values are written in the same
// order. Renaming or reordering an entry would make existing save files unreadable.
constexpr std::array<std::string_view, 2> kModelsMembers = {"models", "selectedModel"};
constexpr std::array<std::string_view, 3> kModelDataMembers = {"modelNumber", "modelName",
                                                               "unlocked"};

// Ids the writer uses; the reader accepts any unique non-zero ids.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kArrayId = 3;
constexpr int32_t kFirstObjectId = 4;

// ---------------------------------------------------------------------------------------
// Writing

class ByteWriter {
 public:
  void byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }

  void int32(int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    // Lowest byte first, whatever the byte order of the machine: 300 becomes 2c 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) byte(static_cast<uint8_t>(u >> shift));
  }

  // Length as a 7-bit variable-length integer, then the bytes.
  void string(std::string_view s) {
    // Each byte holds seven bits, lowest first, and its top bit is set while more bytes follow.
    // Length 300 gives ac 02: the low seven bits are 0x2c, with 0x80 added, and 300 >> 7 is 2.
    auto length = static_cast<uint32_t>(s.size());
    while (length >= 0x80) {
      byte(static_cast<uint8_t>(length | 0x80));
      length >>= 7;
    }
    byte(static_cast<uint8_t>(length));
    out_.append(s);
  }

  void classTypeInfo(std::string_view typeName) {
    string(typeName);
    int32(kLibraryId);
  }

  void reference(int32_t id) {
    byte(kMemberReference);
    int32(id);
  }

  // Expects a count of at least 1, which holds for the runs writeModelsFile() passes. One null
  // takes one byte, 2 to 255 take two bytes, and longer runs take five.
  void nulls(size_t count) {
    if (count == 1) {
      byte(kObjectNull);
    } else if (count < 256) {
      byte(kObjectNullMultiple256);
      byte(static_cast<uint8_t>(count));
    } else {
      byte(kObjectNullMultiple);
      int32(static_cast<int32_t>(count));
    }
  }

  // Moves the buffer out, so the writer should not be used afterwards.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

void writeModelsClassRecord(ByteWriter& w) {
  w.byte(kClassWithMembersAndTypes);
  w.int32(kRootId);
  w.string(kModelsClass);
  w.int32(static_cast<int32_t>(kModelsMembers.size()));
  for (std::string_view name : kModelsMembers) w.string(name);
  // The type bytes of both members come first, then the details of each in the same order. As both
  // are classes, each detail is a class name with its library id; the last library id belongs to
  // the Models class itself.
  w.byte(kTypeClass);
  w.byte(kTypeClass);
  w.classTypeInfo(kModelDataArrayClass);
  w.classTypeInfo(kModelDataClass);
  w.int32(kLibraryId);
}

void writeModelDataClassRecord(ByteWriter& w, int32_t id) {
  w.byte(kClassWithMembersAndTypes);
  w.int32(id);
  w.string(kModelDataClass);
  w.int32(static_cast<int32_t>(kModelDataMembers.size()));
  for (std::string_view name : kModelDataMembers) w.string(name);
  w.byte(kTypePrimitive);
  w.byte(kTypeString);
  w.byte(kTypePrimitive);
  // Only the two primitive members need a detail byte; the string between them has none.
  // readModelDataClass() expects the same sequence.
  w.byte(kPrimitiveInt32);
  w.byte(kPrimitiveBoolean);
  w.int32(kLibraryId);
}

// ---------------------------------------------------------------------------------------
// Reading

// Thrown inside the reader only; readModelsFile turns it into the result's error.
class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string hexByte(uint8_t b) {
  constexpr char kDigits[] = "0123456789abcdef";
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 0x0F];
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

enum class Kind { Models, Array, ModelData, String };

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Models: return "Models object";
    case Kind::Array: return "ModelData array";
    case Kind::ModelData: return "ModelData object";
    case Kind::String: return "string";
  }
  return "object";
}

// A member value or array item that is either null or a reference to an object id.
struct Ref {
  bool isNull = true;
  int32_t id = 0;
  // Where the reference was read, so that a fault found later in finish() can still point to its
  // place in the file.
  size_t offset = 0;
};

struct ObjectEntry {
  Kind kind;
  size_t index;  // into the reader's vector for that kind
  // Set by resolve() when something points to the object. finish() refuses the file if it is still
  // false.
  bool referenced;
};

class ModelsReader {
 public:
  explicit ModelsReader(std::string_view bytes) : bytes_(bytes) {}

  ModelsFile read() {
    readHeader();
    for (;;) {
      // Taken before the type byte, so an error names the start of the record and not its
      // contents.
      const size_t at = pos_;
      const uint8_t type = byte();
      switch (type) {
        case kMessageEnd:
          if (pos_ != bytes_.size()) {
            fail(std::to_string(bytes_.size() - pos_) + " trailing bytes after the end record",
                 pos_);
          }
          return finish();
        case kBinaryLibrary: readLibrary(at); break;
        case kClassWithMembersAndTypes: readClassWithMembersAndTypes(at); break;
        case kClassWithId: readClassWithId(at); break;
        case kBinaryArray: readArray(at); break;
        case kObjectString: readStringObject(/*inline=*/false); break;
        default: fail("unexpected record type " + hexByte(type), at);
      }
    }
  }

 private:
  struct ModelsRecord {
    int32_t id = 0;
    Ref array;
    Ref selected;
  };
  struct ModelDataRecord {
    ModelDataPtr data;
    Ref nameRef;  // set when the name is a reference to a string object
  };

  [[noreturn]] static void fail(const std::string& reason, size_t offset) {
    throw ParseError(reason + " at offset " + std::to_string(offset));
  }

  size_t remaining() const { return bytes_.size() - pos_; }

  void need(size_t count) {
    // Since each advance is checked first, pos_ does not pass the end. The subtraction in
    // remaining() therefore cannot wrap, and the indexing that follows this check stays in range.
    if (remaining() < count) fail("file truncated", bytes_.size());
  }

  uint8_t byte() {
    need(1);
    return static_cast<uint8_t>(bytes_[pos_++]);
  }

  int32_t int32() {
    need(4);
    uint32_t u = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_++])) << shift;
    }
    return static_cast<int32_t>(u);
  }

  // LengthPrefixedString: 7-bit variable-length length (1..5 bytes, at most 2^31 - 1).
  std::string string() {
    const size_t at = pos_;
    uint32_t length = 0;
    for (int i = 0; i < 5; ++i) {
      const uint8_t b = byte();
      // Four bytes supply 28 bits, so the fifth may add only three more. With 0x07 there the
      // length tops out at 2^31 - 1; a larger value or another continuation bit is refused.
      if (i == 4) {
        if ((b & 0x80) != 0) fail("string length prefix longer than 5 bytes", at);
        if (b > 0x07) fail("string length out of range", at);
      }
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    // Checked before the copy, so a damaged length cannot cause a large allocation.
    if (length > remaining()) {
      fail("string length " + std::to_string(length) + " exceeds the remaining file size", at);
    }
    std::string s(bytes_.substr(pos_, length));
    pos_ += length;
    return s;
  }

  void expectByte(uint8_t expected, const char* what) {
    const size_t at = pos_;
    const uint8_t b = byte();
    if (b != expected) fail(std::string("unexpected ") + what + " " + hexByte(b), at);
  }

  void expectInt32(int32_t expected, const char* what) {
    const size_t at = pos_;
    const int32_t v = int32();
    if (v != expected) fail(std::string("unexpected ") + what + " " + std::to_string(v), at);
  }

  void expectString(std::string_view expected, const char* what) {
    const size_t at = pos_;
    const std::string s = string();
    if (s != expected) {
      fail(std::string("unexpected ") + what + " " + quoted(s) + ", expected " +
               quoted(expected),
           at);
    }
  }

  void expectLibraryId() {
    const size_t at = pos_;
    const int32_t id = int32();
    // This also fails when no library record was read yet, so the library has to come before the
    // first class or array.
    if (!libraryId_ || id != *libraryId_) fail("unknown library id " + std::to_string(id), at);
  }

  void expectMembers(std::string_view className, const auto& names) {
    const size_t at = pos_;
    const int32_t count = int32();
    if (count != static_cast<int32_t>(names.size())) {
      fail("class " + std::string(className) + " has " + std::to_string(count) +
               " members, expected " + std::to_string(names.size()),
           at);
    }
    for (std::string_view name : names) expectString(name, "member name");
  }

  void registerId(int32_t id, size_t at) {
    if (id == 0) fail("invalid object id 0", at);
    if (!usedIds_.insert(id).second) fail("duplicate object id " + std::to_string(id), at);
  }

  void registerObject(int32_t id, Kind kind, size_t index, bool referenced, size_t at) {
    registerId(id, at);
    objects_.emplace(id, ObjectEntry{kind, index, referenced});
    // Only objects that need a later reference are listed. The root is named by the header and an
    // inline string belongs to the skin around it, so both arrive already marked.
    if (!referenced) needsReference_.push_back(id);
  }

  void readHeader() {
    if (bytes_.empty()) fail("empty file", 0);
    expectByte(kHeader, "first record type");
    rootId_ = int32();
    expectInt32(kHeaderId, "header id");
    expectInt32(kMajorVersion, "major version");
    expectInt32(kMinorVersion, "minor version");
  }

  void readLibrary(size_t at) {
    if (libraryId_) fail("second library record", at);
    const int32_t id = int32();
    registerId(id, at);
    libraryId_ = id;
    libraryName_ = string();
  }

  void readClassWithMembersAndTypes(size_t at) {
    const int32_t id = int32();
    const size_t nameAt = pos_;
    const std::string name = string();
    if (name == kModelsClass) {
      readModelsClass(id, at);
    } else if (name == kModelDataClass) {
      readModelDataClass(id, at);
    } else {
      fail("unexpected class " + quoted(name), nameAt);
    }
  }

  void readModelsClass(int32_t id, size_t at) {
    if (models_) fail("second Models object", at);
    expectMembers(kModelsClass, kModelsMembers);
    expectByte(kTypeClass, "member type");
    expectByte(kTypeClass, "member type");
    expectString(kModelDataArrayClass, "member class");
    expectLibraryId();
    expectString(kModelDataClass, "member class");
    expectLibraryId();
    expectLibraryId();
    // The root is registered before its values are read, so its id is taken from here on. There is
    // just one Models object, hence the fixed index 0.
    registerObject(id, Kind::Models, 0, /*referenced=*/true, at);
    ModelsRecord record;
    record.id = id;
    // Both values stay unresolved ids, because the array and the skins they name may come later in
    // the file, as they do in files written here.
    record.array = readClassMemberValue();
    record.selected = readClassMemberValue();
    models_ = record;
  }

  void readModelDataClass(int32_t id, size_t at) {
    expectMembers(kModelDataClass, kModelDataMembers);
    expectByte(kTypePrimitive, "member type");
    expectByte(kTypeString, "member type");
    expectByte(kTypePrimitive, "member type");
    expectByte(kPrimitiveInt32, "primitive type");
    expectByte(kPrimitiveBoolean, "primitive type");
    expectLibraryId();
    // Later skins may reuse this layout through a shorter record that holds only their id, this id
    // and the values.
    modelDataMetadataIds_.insert(id);
    readModelDataValues(id, at);
  }

  void readClassWithId(size_t at) {
    const int32_t id = int32();
    const int32_t metadataId = int32();
    // The layout must already have been read, so a record that names a class record further on in
    // the file is refused.
    if (modelDataMetadataIds_.count(metadataId) == 0) {
      fail("object " + std::to_string(id) + " names metadata id " + std::to_string(metadataId) +
               ", which is not a ModelData class record",
           at);
    }
    readModelDataValues(id, at);
  }

  void readModelDataValues(int32_t id, size_t at) {
    // The index is the slot that push_back fills at the end of this method. Nothing in between
    // adds a skin, so the two stay in step.
    registerObject(id, Kind::ModelData, modelDatas_.size(), /*referenced=*/false, at);
    ModelDataRecord record;
    record.data = std::make_shared<ModelData>();
    record.data->modelNumber = int32();

    const size_t nameAt = pos_;
    const uint8_t nameType = byte();
    if (nameType == kObjectString) {
      record.data->modelName = strings_[readStringObject(/*inline=*/true)];
    } else if (nameType == kMemberReference) {
      // The string may be defined further on, so the name stays empty until finish() looks it up.
      record.nameRef = Ref{false, int32(), nameAt};
    } else if (nameType != kObjectNull) {
      fail("unexpected record type " + hexByte(nameType) + " for modelName", nameAt);
    }

    const size_t boolAt = pos_;
    const uint8_t unlocked = byte();
    if (unlocked > 1) fail("invalid boolean value " + hexByte(unlocked), boolAt);
    record.data->unlocked = unlocked == 1;
    modelDatas_.push_back(std::move(record));
  }

  // Returns the index into strings_. The record type byte has been read already.
  size_t readStringObject(bool isInline) {
    // Steps back over the type byte that the caller has consumed, so errors point to the start of
    // the record.
    const size_t at = pos_ - 1;
    const int32_t id = int32();
    const size_t index = strings_.size();
    // An inline string counts as used by the skin that contains it. A top-level one has to be
    // named by some skin's modelName.
    registerObject(id, Kind::String, index, isInline, at);
    strings_.push_back(string());
    return index;
  }

  Ref readClassMemberValue() {
    const size_t at = pos_;
    const uint8_t type = byte();
    if (type == kObjectNull) return Ref{true, 0, at};
    if (type != kMemberReference) {
      fail("unexpected record type " + hexByte(type) + " for a Models member", at);
    }
    return Ref{false, int32(), at};
  }

  void readArray(size_t at) {
    if (array_) fail("second array", at);
    const int32_t id = int32();
    expectByte(kArraySingle, "array type");
    expectInt32(1, "array rank");
    const size_t lengthAt = pos_;
    const int32_t length = int32();
    // Every accepted item takes at least one byte (null runs are shorter, but nulls are
    // refused anyway), so a longer array cannot be a valid catalogue and is not allocated.
    if (length < 0 || static_cast<size_t>(length) > remaining()) {
      fail("array length " + std::to_string(length) + " does not fit the file", lengthAt);
    }
    expectByte(kTypeClass, "array item type");
    expectString(kModelDataClass, "array item class");
    expectLibraryId();
    registerObject(id, Kind::Array, 0, /*referenced=*/false, at);

    std::vector<Ref> items;
    items.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
      const size_t itemAt = pos_;
      const uint8_t type = byte();
      if (type == kObjectNull || type == kObjectNullMultiple256 || type == kObjectNullMultiple) {
        fail("null model in catalogue", itemAt);
      }
      if (type != kMemberReference) {
        fail("unexpected record type " + hexByte(type) + " in the models array", itemAt);
      }
      items.push_back(Ref{false, int32(), itemAt});
    }
    // Set only once the whole list has been read. The items are still ids here, since the skins
    // may follow the array.
    array_ = std::move(items);
  }

  // Looks up a non-null reference and checks the kind of its target.
  ObjectEntry& resolve(const Ref& ref, Kind expected) {
    const auto it = objects_.find(ref.id);
    if (it == objects_.end()) fail("dangling reference to id " + std::to_string(ref.id), ref.offset);
    if (it->second.kind != expected) {
      fail("reference to id " + std::to_string(ref.id) + " is a " + kindName(it->second.kind) +
               ", expected a " + kindName(expected),
           ref.offset);
    }
    // This mark is what satisfies the check for unreferenced objects in finish(), so lookups that
    // should count as a use have to go through here.
    it->second.referenced = true;
    return it->second;
  }

  ModelDataPtr resolveModelData(const Ref& ref) {
    if (ref.isNull) return nullptr;
    // Two references to one id yield the same shared pointer. This is how the selected skin comes
    // back as the very object in the list and not as a copy.
    return modelDatas_[resolve(ref, Kind::ModelData).index].data;
  }

  ModelsFile finish() {
    const size_t end = bytes_.size();
    if (!models_) fail("no Models object", end);
    // The header comes before the records, so its root id can be compared only now that the Models
    // object is known.
    if (models_->id != rootId_) {
      fail("root id " + std::to_string(rootId_) + " does not match the Models object id " +
               std::to_string(models_->id),
           end);
    }
    if (models_->array.isNull) fail("Models object has no models array", models_->array.offset);
    // Besides checking the kind, this ensures that array_ is set: an array id is registered only
    // in readArray(), which then either fills array_ or throws.
    resolve(models_->array, Kind::Array);

    ModelsFile file;
    file.libraryName = std::move(libraryName_);
    file.models.models.reserve(array_->size());
    for (const Ref& item : *array_) file.models.models.push_back(resolveModelData(item));
    file.models.selectedModel = resolveModelData(models_->selected);

    for (ModelDataRecord& record : modelDatas_) {
      if (!record.nameRef.isNull) {
        // The catalogue already shares this record, so the name reaches it too. This has to run
        // before the loop below, because the lookup marks top-level strings as referenced.
        record.data->modelName = strings_[resolve(record.nameRef, Kind::String).index];
      }
    }
    for (int32_t id : needsReference_) {
      const ObjectEntry& entry = objects_.at(id);
      if (!entry.referenced) {
        fail(std::string(kindName(entry.kind)) + " " + std::to_string(id) + " is not referenced",
             end);
      }
    }
    return file;
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  int32_t rootId_ = 0;
  std::optional<int32_t> libraryId_;
  std::string libraryName_;
  std::unordered_set<int32_t> usedIds_;  // objects and the library share one id space
  std::unordered_map<int32_t, ObjectEntry> objects_;
  std::vector<int32_t> needsReference_;  // top-level objects, in file order
  std::unordered_set<int32_t> modelDataMetadataIds_;
  std::optional<ModelsRecord> models_;
  std::optional<std::vector<Ref>> array_;
  std::vector<ModelDataRecord> modelDatas_;
  std::vector<std::string> strings_;
};

}  // namespace

std::string writeModelsFile(const Models& models, std::string_view libraryName) {
  ByteWriter w;
  w.byte(kHeader);
  w.int32(kRootId);
  w.int32(kHeaderId);
  w.int32(kMajorVersion);
  w.int32(kMinorVersion);

  w.byte(kBinaryLibrary);
  w.int32(kLibraryId);
  w.string(libraryName);

  // Ids are handed out when an object is first met while walking the graph: the selected
  // object (a root member) comes before the array elements; a pointer met again reuses its id.
  int32_t nextId = kFirstObjectId;
  std::unordered_map<const ModelData*, int32_t> ids;
  std::vector<const ModelData*> writeOrder;  // writeOrder[k] has id kFirstObjectId + k
  // The keys are addresses, so two skins with equal contents still get separate ids. With three
  // skins and the second one selected, that one gets id 4, the first 5 and the third 6; their
  // names then take 7, 8 and 9.
  auto idOf = [&](const ModelData* model) {
    const auto [it, inserted] = ids.try_emplace(model, nextId);
    if (inserted) {
      ++nextId;
      writeOrder.push_back(model);
    }
    return it->second;
  };

  writeModelsClassRecord(w);
  w.reference(kArrayId);
  if (models.selectedModel) {
    w.reference(idOf(models.selectedModel.get()));
  } else {
    w.byte(kObjectNull);
  }

  const std::vector<ModelDataPtr>& items = models.models;
  w.byte(kBinaryArray);
  w.int32(kArrayId);
  w.byte(kArraySingle);
  w.int32(1);
  w.int32(static_cast<int32_t>(items.size()));
  w.byte(kTypeClass);
  w.classTypeInfo(kModelDataClass);
  for (size_t i = 0; i < items.size();) {
    if (items[i]) {
      w.reference(idOf(items[i].get()));
      ++i;
      continue;
    }
    size_t run = 0;
    // Moves i past the whole run of nulls, which is why the outer loop has no increment of its
    // own.
    for (; i < items.size() && !items[i]; ++i) ++run;
    w.nulls(run);
  }

  for (size_t k = 0; k < writeOrder.size(); ++k) {
    const ModelData& model = *writeOrder[k];
    const int32_t id = kFirstObjectId + static_cast<int32_t>(k);
    // Only the first record spells out the class layout. The others name kFirstObjectId as their
    // metadata id, which works because writeOrder[0] has exactly that id.
    if (k == 0) {
      writeModelDataClassRecord(w, id);
    } else {
      w.byte(kClassWithId);
      w.int32(id);
      w.int32(kFirstObjectId);
    }
    w.int32(model.modelNumber);
    w.byte(kObjectString);
    // String ids continue after the last skin id. All skins were numbered while the references
    // were written, so k still maps to the right id although nextId grows in this loop.
    w.int32(nextId++);
    w.string(model.modelName);
    w.byte(model.unlocked ? 1 : 0);
  }

  w.byte(kMessageEnd);
  return w.take();
}

ModelsReadResult readModelsFile(std::string_view bytes) {
  ModelsReadResult result;
  try {
    // Only ParseError becomes an error text; other exceptions, such as a failed allocation, pass
    // on to the caller. After a ParseError `file` is left unset, and that is what callers test.
    result.file = ModelsReader(bytes).read();
  } catch (const ParseError& e) {
    result.error = e.what();
  }
  return result;
}

}  // namespace skins
