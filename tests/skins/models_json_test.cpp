/*
 * Converts a small ModelsFile to JSON and back and checks both directions. The writer is compared
 * as exact text, the round trip field by field, and the reader against a table of malformed
 * documents whose error messages must name the problem. A read yields a result with a file or an
 * error, so the tests look at the file before they use what is in it. The selected model is a
 * shared pointer in memory but an index into the models array in the document, and several checks
 * concern that change of form.
 */
#include "skins/models_json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skins {
namespace {

// The models differ so that a mixed-up field shows: 0 is "Red" and unlocked, 1 is "Blue" and
// locked, 2 has an empty name and is unlocked. An empty name has to survive like any other.
ModelsFile threeModels() {
  ModelsFile file;
  file.libraryName = "L";
  for (int32_t i = 0; i < 3; ++i) {
    file.models.models.push_back(std::make_shared<ModelData>(
        ModelData{i, i == 0 ? "Red" : i == 1 ? "Blue" : "", i != 1}));
  }
  // The selection shares the pointer held in the array. The writer looks for that same object, and
  // finds it at index 1.
  file.models.selectedModel = file.models.models[1];
  return file;
}

TEST(ModelsJson, WritesTheDocumentInKeyOrder) {
  // Comparing the dumped text makes the order of the keys part of the check, which a comparison of
  // parsed values would not do.
  EXPECT_EQ(modelsFileToJson(threeModels()).dump(),
            R"({"library":"L","models":[)"
            R"({"modelNumber":0,"modelName":"Red","unlocked":true},)"
            R"({"modelNumber":1,"modelName":"Blue","unlocked":false},)"
            R"({"modelNumber":2,"modelName":"","unlocked":true}],"selectedModel":1})");
}

TEST(ModelsJson, RoundTripKeepsValuesAndSelectedIdentity) {
  const ModelsFile original = threeModels();
  const ModelsFromJsonResult result = modelsFileFromJson(modelsFileToJson(original));
  // A failed read has no file, so the test must stop here before the lines below dereference it.
  ASSERT_TRUE(result.file) << result.error;
  EXPECT_TRUE(result.error.empty());
  const Models& m = result.file->models;
  EXPECT_EQ(result.file->libraryName, "L");
  ASSERT_EQ(m.models.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m.models[i]->modelNumber, original.models.models[i]->modelNumber);
    EXPECT_EQ(m.models[i]->modelName, original.models.models[i]->modelName);
    EXPECT_EQ(m.models[i]->unlocked, original.models.models[i]->unlocked);
  }
  // This compares pointers, not contents: the loaded selection must be the very element of the
  // loaded array, so that a change made through one is seen through the other.
  EXPECT_EQ(m.selectedModel, m.models[1]);
}

TEST(ModelsJson, SelectedThatIsNotAnElementBecomesNull) {
  ModelsFile file = threeModels();
  // The copy matches element 1 in all its values but lives at another address, so it has no index
  // and is written as null.
  file.models.selectedModel = std::make_shared<ModelData>(*file.models.models[1]);  // equal copy
  EXPECT_TRUE(modelsFileToJson(file)["selectedModel"].is_null());
  file.models.selectedModel = nullptr;
  EXPECT_TRUE(modelsFileToJson(file)["selectedModel"].is_null());

  // The selection is still null at this point, and a null index is valid input that reads back as
  // a null pointer.
  const ModelsFromJsonResult result = modelsFileFromJson(modelsFileToJson(file));
  ASSERT_TRUE(result.file) << result.error;
  EXPECT_EQ(result.file->models.selectedModel, nullptr);
}

TEST(ModelsJson, RefusesMalformedDocuments) {
  // The text stops after a comma so that a case can append its own selectedModel and closing
  // brace. It holds one model, which leaves 0 as the sole index in range.
  const std::string valid =
      R"({"library":"L","models":[{"modelNumber":0,"modelName":"Red","unlocked":true}],)";
  // Two correct fields to splice in, so that modelNumber or an extra key is the sole mistake in
  // the cases using them.
  const std::string model = R"("modelName":"Red","unlocked":true)";
  struct Case {
    std::string text;
    const char* reason;
  };
  // 2147483648 is one more than the largest 32-bit signed value. 18446744073709551615 is the
  // largest unsigned 64-bit value and would become -1 if forced into a signed one, so that case
  // asks just for "out of range". 0.0 equals 0 but is still refused, because an index must be
  // written as an integer.
  const std::vector<Case> cases = {
      {"[]", "document must be an object"},
      {R"({"models":[],"selectedModel":null})", "missing \"library\""},
      {R"({"library":"L","models":[]})", "missing \"selectedModel\""},
      {R"({"library":"L","models":[],"selectedModel":null,"extra":1})", "unknown key \"extra\""},
      {R"({"library":7,"models":[],"selectedModel":null})", "library must be a string"},
      {R"({"library":"L","models":{},"selectedModel":null})", "models must be an array"},
      {R"({"library":"L","models":[null],"selectedModel":null})", "models[0] must be an object"},
      {R"({"library":"L","models":[{"modelNumber":0,"unlocked":true}],"selectedModel":null})",
       "models[0] is missing \"modelName\""},
      {R"({"library":"L","models":[{"modelNumber":0,)" + model + R"(,"x":1}],"selectedModel":0})",
       "models[0] has unknown key \"x\""},
      {R"({"library":"L","models":[{"modelNumber":"0",)" + model + R"(}],"selectedModel":0})",
       "models[0].modelNumber must be a 32-bit integer"},
      {R"({"library":"L","models":[{"modelNumber":1.5,)" + model + R"(}],"selectedModel":0})",
       "models[0].modelNumber must be a 32-bit integer"},
      {R"({"library":"L","models":[{"modelNumber":2147483648,)" + model + R"(}],"selectedModel":0})",
       "models[0].modelNumber must be a 32-bit integer"},
      {R"({"library":"L","models":[{"modelNumber":0,"modelName":3,"unlocked":true}],"selectedModel":0})",
       "models[0].modelName must be a string"},
      {R"({"library":"L","models":[{"modelNumber":0,"modelName":"R","unlocked":1}],"selectedModel":0})",
       "models[0].unlocked must be a boolean"},
      {valid + R"("selectedModel":1})", "selectedModel index 1 is out of range"},
      {valid + R"("selectedModel":-1})", "selectedModel index -1 is out of range"},
      {valid + R"("selectedModel":18446744073709551615})", "out of range"},
      {valid + R"("selectedModel":"0"})", "selectedModel must be an index or null"},
      {valid + R"("selectedModel":0.0})", "selectedModel must be an index or null"},
  };
  for (const Case& c : cases) {
    // The parse result is dereferenced at once, so a case must be well-formed JSON; its refusal
    // then comes from the document rules and not from the parser.
    const ModelsFromJsonResult result = modelsFileFromJson(*platform::parseJson(c.text, "test"));
    EXPECT_FALSE(result.file) << c.text;
    // The reason is searched for as a part of the error, so the message may say more than the
    // table does.
    EXPECT_NE(result.error.find(c.reason), std::string::npos)
        << c.text << ": got \"" << result.error << "\"";
  }
  // The valid base document itself is accepted.
  EXPECT_TRUE(modelsFileFromJson(*platform::parseJson(valid + R"("selectedModel":0})", "test")).file);
}

}  // namespace
}  // namespace skins
