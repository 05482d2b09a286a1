/*
 * Checks readModelsFile and writeModelsFile against a catalogue spelled out byte by byte, and
 * against each other. twoModels() and twoModelsFile() are the same two skins as objects and as
 * bytes, so the exact-layout tests compare one with the other, and the truncation and corruption
 * tests spoil the bytes one way at a time. The other tests build a catalogue in memory and write
 * it, or assemble records by hand with hex, i32 and lps. A refused read shows as an empty
 * result.file with a text in result.error. Selection is compared by pointer throughout, because a
 * selected skin that is an element must stay that same object.
 */
#include "skins/models_file_format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skins {
namespace {

// "0a 0d 02" -> bytes.
std::string hex(std::string_view text) {
  // A std::string serves as the byte buffer because it keeps its own length, so zero bytes inside
  // it survive concatenation and searching.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // Takes two characters at a time, so each byte needs both digits: "0a" gives 10, while "a 0d"
    // would pair 'a' with the space and lose step. std::stoi throws if a pair does not start with
    // a number.
    out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

std::string i32(int32_t v) {
  // Little-endian, lowest byte first. Going through uint32_t gives negative values their two's
  // complement bytes: -1 becomes ff ff ff ff.
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
          static_cast<char>(u >> 24)};
}

// Short strings only (one-byte length prefix).
std::string lps(std::string_view s) { return static_cast<char>(s.size()) + std::string(s); }

// `bytes` with the single occurrence of `from` replaced by `to`.
std::string replaced(std::string bytes, std::string_view from, std::string_view to) {
  // These are EXPECT checks because ASSERT macros can only be used in functions returning void. If
  // the pattern is absent, the test is marked failed and the bytes come back unchanged. The second
  // search then starts at npos + 1, which wraps to 0, and finds nothing either, so only the first
  // message appears.
  const size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << "pattern not found";
  // Uniqueness matters: with two matches the edit could land in a different record from the one
  // the case is about. Starting at at + 1 also catches overlapping matches.
  EXPECT_EQ(bytes.find(from, at + 1), std::string::npos) << "pattern not unique";
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// Each call allocates a separate object, so two models with equal fields still differ when
// compared by pointer.
ModelDataPtr model(int32_t number, std::string name, bool unlocked) {
  return std::make_shared<ModelData>(ModelData{number, std::move(name), unlocked});
}

// Two skins, the first selected, library "L", laid out record by record.
const std::vector<uint8_t> kTwoModelsBytes = {
      // SerializationHeaderRecord
      0x00,
      0x01, 0x00, 0x00, 0x00,  // root id 1
      0xff, 0xff, 0xff, 0xff,  // header id -1
      0x01, 0x00, 0x00, 0x00,  // major 1
      0x00, 0x00, 0x00, 0x00,  // minor 0
      // BinaryLibrary 2
      0x0c,
      0x02, 0x00, 0x00, 0x00,  // library id 2
      0x01, 0x4c,  // "L"
      // ClassWithMembersAndTypes 1: Models
      0x05,
      0x01, 0x00, 0x00, 0x00,  // object id 1
      0x16, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x73, 0x4e, 0x61, 0x6d, 0x65, 0x73, 0x70, 0x61,  // "ModelsNamespace.Models"
      0x63, 0x65, 0x2e, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x73,
      0x02, 0x00, 0x00, 0x00,  // 2 members
      0x06, 0x6d, 0x6f, 0x64, 0x65, 0x6c, 0x73,  // "models"
      0x0d, 0x73, 0x65, 0x6c, 0x65, 0x63, 0x74, 0x65, 0x64, 0x4d, 0x6f, 0x64, 0x65, 0x6c,  // "selectedModel"
      0x04, 0x04,  // Class, Class
      0x1b, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x73, 0x4e, 0x61, 0x6d, 0x65, 0x73, 0x70, 0x61,  // "ModelsNamespace.ModelData[]"
      0x63, 0x65, 0x2e, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x44, 0x61, 0x74, 0x61, 0x5b, 0x5d,
      0x02, 0x00, 0x00, 0x00,  // library 2
      0x19, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x73, 0x4e, 0x61, 0x6d, 0x65, 0x73, 0x70, 0x61,  // "ModelsNamespace.ModelData"
      0x63, 0x65, 0x2e, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x44, 0x61, 0x74, 0x61,
      0x02, 0x00, 0x00, 0x00,  // library 2
      0x02, 0x00, 0x00, 0x00,  // class library 2
      0x09, 0x03, 0x00, 0x00, 0x00,  // models -> 3
      0x09, 0x04, 0x00, 0x00, 0x00,  // selectedModel -> 4
      // BinaryArray 3
      0x07,
      0x03, 0x00, 0x00, 0x00,  // object id 3
      0x00,  // Single
      0x01, 0x00, 0x00, 0x00,  // rank 1
      0x02, 0x00, 0x00, 0x00,  // length 2
      0x04,  // Class
      0x19, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x73, 0x4e, 0x61, 0x6d, 0x65, 0x73, 0x70, 0x61,  // "ModelsNamespace.ModelData"
      0x63, 0x65, 0x2e, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x44, 0x61, 0x74, 0x61,
      0x02, 0x00, 0x00, 0x00,  // library 2
      0x09, 0x04, 0x00, 0x00, 0x00,  // [0] -> 4
      0x09, 0x05, 0x00, 0x00, 0x00,  // [1] -> 5
      // ClassWithMembersAndTypes 4: ModelData
      0x05,
      0x04, 0x00, 0x00, 0x00,  // object id 4
      0x19, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x73, 0x4e, 0x61, 0x6d, 0x65, 0x73, 0x70, 0x61,  // "ModelsNamespace.ModelData"
      0x63, 0x65, 0x2e, 0x4d, 0x6f, 0x64, 0x65, 0x6c, 0x44, 0x61, 0x74, 0x61,
      0x03, 0x00, 0x00, 0x00,  // 3 members
      0x0b, 0x6d, 0x6f, 0x64, 0x65, 0x6c, 0x4e, 0x75, 0x6d, 0x62, 0x65, 0x72,  // "modelNumber"
      0x09, 0x6d, 0x6f, 0x64, 0x65, 0x6c, 0x4e, 0x61, 0x6d, 0x65,  // "modelName"
      0x08, 0x75, 0x6e, 0x6c, 0x6f, 0x63, 0x6b, 0x65, 0x64,  // "unlocked"
      0x00, 0x01, 0x00,  // Primitive, String, Primitive
      0x08, 0x01,  // Int32, Boolean
      0x02, 0x00, 0x00, 0x00,  // library 2
      0x00, 0x00, 0x00, 0x00,  // modelNumber 0
      0x06, 0x06, 0x00, 0x00, 0x00,  // BinaryObjectString 6
      0x03, 0x52, 0x65, 0x64,  // "Red"
      0x01,  // unlocked
      // ClassWithId 5, metadata 4
      0x01,
      0x05, 0x00, 0x00, 0x00,  // object id 5
      0x04, 0x00, 0x00, 0x00,  // metadata id 4
      0x01, 0x00, 0x00, 0x00,  // modelNumber 1
      0x06, 0x07, 0x00, 0x00, 0x00,  // BinaryObjectString 7
      0x04, 0x42, 0x6c, 0x75, 0x65,  // "Blue"
      0x00,  // locked
      // MessageEnd
      0x0b,
};

// Built from the iterator pair, so the many zero bytes are copied like any others.
std::string twoModelsFile() { return {kTwoModelsBytes.begin(), kTwoModelsBytes.end()}; }

Models twoModels() {
  Models m;
  m.models = {model(0, "Red", true), model(1, "Blue", false)};
  // Shares the pointer instead of copying the skin. That is why the root's selectedModel and array
  // element 0 both refer to object 4 in the byte table.
  m.selectedModel = m.models[0];
  return m;
}

// Compares the whole file, so ids are pinned too: root 1, library 2, array 3, skins 4 and 5, then
// the name strings 6 and 7.
TEST(ModelsFileFormat, WritesTheExactRecordLayout) {
  EXPECT_EQ(writeModelsFile(twoModels(), "L"), twoModelsFile());
}

TEST(ModelsFileFormat, ReadsTheExactRecordLayout) {
  const ModelsReadResult result = readModelsFile(twoModelsFile());
  // Has to be an ASSERT, since the lines below dereference result.file.
  ASSERT_TRUE(result.file) << result.error;
  EXPECT_TRUE(result.error.empty());
  const Models& m = result.file->models;
  EXPECT_EQ(result.file->libraryName, "L");
  ASSERT_EQ(m.models.size(), 2u);
  EXPECT_EQ(m.models[0]->modelNumber, 0);
  EXPECT_EQ(m.models[0]->modelName, "Red");
  EXPECT_TRUE(m.models[0]->unlocked);
  EXPECT_EQ(m.models[1]->modelNumber, 1);
  EXPECT_EQ(m.models[1]->modelName, "Blue");
  EXPECT_FALSE(m.models[1]->unlocked);
  // Compares pointers, not fields: a selected skin rebuilt as an equal copy would fail here.
  EXPECT_EQ(m.selectedModel, m.models[0]);
}

// A catalogue of `count` skins with the one at `selected` chosen (nullopt: none).
struct RoundTripCase {
  // Becomes the suffix of the test name, so it must be unique and made of letters and digits only.
  const char* name;
  size_t count;
  // An index into the catalogue, so it must be below count when set.
  std::optional<size_t> selected;
};

class ModelsFileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ModelsFileRoundTrip, KeepsValuesAndSelectedIdentity) {
  const RoundTripCase& c = GetParam();
  Models original;
  // With count 3 the names are "Skin0", "" and 300 times 'x', and the skins alternate unlocked,
  // locked, unlocked. A length of 300 is stored seven bits at a time, low bits first: 300 = 2 *
  // 128 + 44, giving ac 02.
  for (size_t i = 0; i < c.count; ++i) {
    // An empty name, and a long one whose length prefix takes two bytes.
    std::string name = i == 1 ? "" : i == 2 ? std::string(300, 'x') : "Skin" + std::to_string(i);
    original.models.push_back(model(static_cast<int32_t>(i), name, i % 2 == 0));
  }
  // Runs after the loop because it picks up a pointer already held by the list.
  if (c.selected) original.selectedModel = original.models[*c.selected];
  const std::string library = "Game Library, Version=1.2.3.4";

  const std::string bytes = writeModelsFile(original, library);
  const ModelsReadResult result = readModelsFile(bytes);
  ASSERT_TRUE(result.file) << result.error;
  const Models& m = result.file->models;
  EXPECT_EQ(result.file->libraryName, library);
  ASSERT_EQ(m.models.size(), c.count);
  for (size_t i = 0; i < c.count; ++i) {
    ASSERT_TRUE(m.models[i]);
    EXPECT_EQ(m.models[i]->modelNumber, original.models[i]->modelNumber);
    EXPECT_EQ(m.models[i]->modelName, original.models[i]->modelName);
    EXPECT_EQ(m.models[i]->unlocked, original.models[i]->unlocked);
  }
  if (c.selected) {
    EXPECT_EQ(m.selectedModel, m.models[*c.selected]) << "selected must be the element itself";
  } else {
    EXPECT_EQ(m.selectedModel, nullptr);
  }
  // Writing the result again must give identical bytes. This covers what the field checks above do
  // not, such as the ids and the order of the records.
  EXPECT_EQ(writeModelsFile(m, result.file->libraryName), bytes);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundTripCase. Without it, failure messages would show the parameter as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// "NoneSelected" and "Empty" both leave selectedModel null, once with skins present and once with
// a zero-length array.
INSTANTIATE_TEST_SUITE_P(Catalogues, ModelsFileRoundTrip,
                         ::testing::Values(RoundTripCase{"FirstSelected", 3, 0},
                                           RoundTripCase{"LastSelected", 3, 2},
                                           RoundTripCase{"NoneSelected", 3, std::nullopt},
                                           RoundTripCase{"Empty", 0, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ids are handed out in first-seen order: the selected element is met first (id 4), the
// others follow; objects are written in id order.
TEST(ModelsFileFormat, SelectedElementTakesTheFirstObjectId) {
  Models m;
  m.models = {model(0, "A", true), model(1, "B", true), model(2, "C", true)};
  m.selectedModel = m.models[2];
  const std::string bytes = writeModelsFile(m, "L");
  // The root's two members, models -> 3 and selectedModel -> 4, followed directly by the 07 that
  // opens the array record.
  EXPECT_NE(bytes.find(hex("09 03 00 00 00 09 04 00 00 00 07")), std::string::npos);
  // The elements keep catalogue order, so skins 0, 1 and 2 appear as ids 5, 6 and 4. Next comes
  // object 4 as an 05 record, the one that carries the full class description.
  EXPECT_NE(bytes.find(hex("09 05 00 00 00 09 06 00 00 00 09 04 00 00 00 05 04 00 00 00")),
            std::string::npos);
  // Object 4 holds skin 2 with string id 7; object 5 holds skin 0 with string id 8.
  EXPECT_NE(bytes.find(hex("02 00 00 00 06 07 00 00 00 01") + "C"), std::string::npos);
  // Object 5 is a short 01 record that borrows its layout from object 4: metadata id 4,
  // modelNumber 0, then string 8 of length 1, "A".
  EXPECT_NE(bytes.find(hex("01 05 00 00 00 04 00 00 00 00 00 00 00 06 08 00 00 00 01") + "A"),
            std::string::npos);

  m.selectedModel = nullptr;
  const std::string noSelection = writeModelsFile(m, "L");
  // With nothing selected, a one-byte null record (0a) stands where the reference was, and the
  // array record follows at once.
  EXPECT_NE(noSelection.find(hex("09 03 00 00 00 0a 07")), std::string::npos);
  // The null takes no id, so the skins are now numbered in catalogue order as 4, 5 and 6, and
  // object 4 is skin 0 instead of skin 2.
  EXPECT_NE(noSelection.find(hex("09 04 00 00 00 09 05 00 00 00 09 06 00 00 00 05 04")),
            std::string::npos);
}

TEST(ModelsFileFormat, RefusesEveryTruncation) {
  const std::string bytes = twoModelsFile();
  // Runs from the empty prefix up to the file without its last byte. That longest prefix lacks
  // only the MessageEnd record, so a reader that stopped after the last object would fail here.
  for (size_t length = 0; length < bytes.size(); ++length) {
    const ModelsReadResult result = readModelsFile(std::string_view(bytes).substr(0, length));
    EXPECT_FALSE(result.file) << "prefix of " << length << " bytes";
    EXPECT_FALSE(result.error.empty()) << "prefix of " << length << " bytes";
  }
}

struct CorruptCase {
  const char* name;
  // A std::string, not a C string, because the contents include zero bytes.
  std::string bytes;
  const char* reason;  // part of the expected error
};

TEST(ModelsFileFormat, RefusesCorruptFiles) {
  const std::string good = twoModelsFile();
  // The patterns below span several fields because short ones such as 02 00 00 00 occur many times
  // in the file, and replaced() insists on a single match.
  const std::string header = hex("00 01 00 00 00 ff ff ff ff 01 00 00 00 00 00 00 00");
  // Record type, library id 2, length 1, "L". The string cases swap the length byte for longer
  // prefixes: ff ff ff ff 07 is 28 one bits plus 7 << 28, which is 2147483647, while a final 08
  // adds 8 << 28 instead and passes the 31-bit limit.
  const std::string library = hex("0c 02 00 00 00 01 4c");
  // Array kind Single, rank 1, length 2, element type Class. The cases change only the length: ff
  // ff ff 7f reads as 2147483647 and fe ff ff ff as -2.
  const std::string arrayShape = hex("00 01 00 00 00 02 00 00 00 04");
  // Record type 01, object id 5, metadata id 4. Three cases change one of these each: the id to 4,
  // already taken by the first skin; the metadata to 1, which is the Models class; the type to 15.
  const std::string object5 = hex("01 05 00 00 00 04 00 00 00");
  // Apart from the first, each entry is the good file with one change, so the expected reason can
  // be tied to that change. Renamed classes and members keep their length, which leaves the length
  // prefixes valid and gets the reader as far as the name itself. In "unreferenced object",
  // element 1 is pointed at object 4, so nothing refers to object 5 any more.
  const std::vector<CorruptCase> cases = {
      {"empty", "", "empty file"},
      {"not a header", replaced(good, header, hex("0c") + header.substr(1)), "first record"},
      {"wrong version",
       replaced(good, header, hex("00 01 00 00 00 ff ff ff ff 02 00 00 00 00 00 00 00")),
       "major version"},
      {"root id mismatch",
       replaced(good, header, hex("00 09 00 00 00 ff ff ff ff 01 00 00 00 00 00 00 00")),
       "root id 9"},
      {"wrong class name", replaced(good, "ModelsNamespace.Models", "ModelsNamespace.Modelz"),
       "unexpected class \"ModelsNamespace.Modelz\""},
      {"wrong member name", replaced(good, "selectedModel", "selectedModeL"), "member name"},
      {"wrong member type", replaced(good, hex("00 01 00 08 01"), hex("00 01 01 08 01")),
       "member type"},
      {"unknown library id",
       replaced(good, hex("02 00 00 00 09 03 00 00 00"), hex("07 00 00 00 09 03 00 00 00")),
       "unknown library id 7"},
      {"jagged array", replaced(good, hex("07 03 00 00 00 00"), hex("07 03 00 00 00 03")),
       "array type"},
      {"huge array length", replaced(good, arrayShape, hex("00 01 00 00 00 ff ff ff 7f 04")),
       "array length 2147483647"},
      {"negative array length", replaced(good, arrayShape, hex("00 01 00 00 00 fe ff ff ff 04")),
       "array length -2"},
      {"huge string length", replaced(good, library, hex("0c 02 00 00 00 ff ff ff ff 07 4c")),
       "string length 2147483647"},
      {"string length over 31 bits", replaced(good, library, hex("0c 02 00 00 00 ff ff ff ff 08 4c")),
       "out of range"},
      {"6-byte length prefix", replaced(good, library, hex("0c 02 00 00 00 80 80 80 80 80 01 4c")),
       "longer than 5 bytes"},
      {"dangling reference",
       replaced(good, hex("09 04 00 00 00 07"), hex("09 63 00 00 00 07")),
       "dangling reference to id 99"},
      {"array member refers to an object",
       replaced(good, hex("09 03 00 00 00 09 04 00 00 00 07"),
                hex("09 04 00 00 00 09 04 00 00 00 07")),
       "expected a ModelData array"},
      {"element refers to the root", replaced(good, hex("09 05 00 00 00"), hex("09 01 00 00 00")),
       "expected a ModelData object"},
      {"unreferenced object", replaced(good, hex("09 05 00 00 00"), hex("09 04 00 00 00")),
       "ModelData object 5 is not referenced"},
      {"duplicate object id", replaced(good, object5, hex("01 04 00 00 00 04 00 00 00")),
       "duplicate object id 4"},
      {"string id reuses the library id",
       replaced(good, hex("06 06 00 00 00"), hex("06 02 00 00 00")), "duplicate object id 2"},
      {"metadata of the wrong class", replaced(good, object5, hex("01 05 00 00 00 01 00 00 00")),
       "not a ModelData class record"},
      {"unknown record type", replaced(good, object5, hex("15 05 00 00 00 04 00 00 00")),
       "unexpected record type 0x15"},
      {"bool byte 2", replaced(good, "Red\x01", "Red\x02"), "invalid boolean value 0x02"},
      {"trailing byte", good + '\0', "trailing"},
  };
  // EXPECT checks let the remaining cases run after a failure, and c.name tells which one failed.
  for (const CorruptCase& c : cases) {
    const ModelsReadResult result = readModelsFile(c.bytes);
    EXPECT_FALSE(result.file) << c.name;
    // Matching the reason shows that the file was refused for the intended cause and not by some
    // other check.
    EXPECT_NE(result.error.find(c.reason), std::string::npos)
        << c.name << ": got \"" << result.error << "\"";
  }
}

TEST(ModelsFileFormat, RefusesNullElementsInEveryEncoding) {
  // The run length decides the encoding: one null, a run whose count fits in a byte, and a run of
  // 300, which exceeds 255.
  for (size_t nulls : {1u, 2u, 300u}) {  // ObjectNull, ObjectNullMultiple256, ObjectNullMultiple
    // Enough real skins that the array length fits the file, so the nulls are what is refused.
    Models m;
    for (int32_t i = 0; i < 300; ++i) m.models.push_back(model(i, "S", true));
    // Puts the nulls between the first and second real skins, so the run has real elements on both
    // sides.
    m.models.insert(m.models.begin() + 1, nulls, nullptr);
    const ModelsReadResult result = readModelsFile(writeModelsFile(m, "L"));
    EXPECT_FALSE(result.file) << nulls;
    EXPECT_NE(result.error.find("null model in catalogue"), std::string::npos) << result.error;
  }
}

// Records in an order writeModelsFile never uses but the record layout allows: an object
// before the root, forward references to the array and to later objects, a name that refers
// back to an earlier string, a null name, and a selected skin that is its own object rather
// than an element.
TEST(ModelsFileFormat, ReadsAnyRecordOrderAndASeparateSelectedObject) {
  // All that a full class record holds between its object id and its member values. Only object 4
  // spells it out; objects 5, 7 and 6 name it through metadata id 4.
  const std::string modelDataClass =
      lps("ModelsNamespace.ModelData") + i32(3) + lps("modelNumber") + lps("modelName") +
      lps("unlocked") + hex("00 01 00 08 01") + i32(2);
  // Object 7 is placed before object 6 although the array lists 5, 6, 7, so a reader that filled
  // elements in file order would swap the last two. String 10 is defined inside object 5 and
  // reused by object 6, which gives both the name "Red".
  const std::string bytes =
      hex("00") + i32(1) + i32(-1) + i32(1) + i32(0) +                    // header, root 1
      hex("0c") + i32(2) + lps("L") +                                     // library 2
      hex("05") + i32(4) + modelDataClass +                               // object 4 ...
      i32(9) + hex("06") + i32(8) + lps("Gold") + hex("01") +             // ... {9, "Gold", true}
      hex("05") + i32(1) + lps("ModelsNamespace.Models") + i32(2) + lps("models") +
      lps("selectedModel") + hex("04 04") + lps("ModelsNamespace.ModelData[]") + i32(2) +
      lps("ModelsNamespace.ModelData") + i32(2) + i32(2) +
      hex("09") + i32(3) + hex("09") + i32(4) +                           // root -> 3, 4
      hex("01") + i32(5) + i32(4) +                                       // object 5 ...
      i32(0) + hex("06") + i32(10) + lps("Red") + hex("01") +             // ... {0, "Red", true}
      hex("07") + i32(3) + hex("00") + i32(1) + i32(3) + hex("04") +      // array 3 ...
      lps("ModelsNamespace.ModelData") + i32(2) +                         //
      hex("09") + i32(5) + hex("09") + i32(6) + hex("09") + i32(7) +      // ... [5, 6, 7]
      hex("01") + i32(7) + i32(4) + i32(2) + hex("0a") + hex("00") +      // object 7 {2, null, false}
      hex("01") + i32(6) + i32(4) + i32(1) + hex("09") + i32(10) + hex("00") +  // 6 {1, ->10}
      hex("0b");

  const ModelsReadResult result = readModelsFile(bytes);
  ASSERT_TRUE(result.file) << result.error;
  const Models& m = result.file->models;
  ASSERT_EQ(m.models.size(), 3u);
  EXPECT_EQ(m.models[0]->modelName, "Red");
  EXPECT_EQ(m.models[1]->modelName, "Red");
  EXPECT_EQ(m.models[1]->modelNumber, 1);
  // The null name record of object 7 reads as an empty string.
  EXPECT_EQ(m.models[2]->modelName, "");
  EXPECT_EQ(m.models[2]->modelNumber, 2);
  ASSERT_TRUE(m.selectedModel);
  // Object 4 is referenced by the root but not by the array, so no element may share its pointer.
  for (const ModelDataPtr& element : m.models) EXPECT_NE(m.selectedModel, element);
  EXPECT_EQ(m.selectedModel->modelNumber, 9);
  EXPECT_EQ(m.selectedModel->modelName, "Gold");
  EXPECT_TRUE(m.selectedModel->unlocked);

  // Writing it back keeps the separate object.
  const ModelsReadResult again = readModelsFile(writeModelsFile(m, "L"));
  ASSERT_TRUE(again.file) << again.error;
  EXPECT_EQ(again.file->models.selectedModel->modelName, "Gold");
  for (const ModelDataPtr& element : again.file->models.models) {
    EXPECT_NE(again.file->models.selectedModel, element);
  }
}

}  // namespace
}  // namespace skins
