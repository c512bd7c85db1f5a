#include "layers/component_headers.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace ink::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJsonRecord = "engine/base/json_record.h";

// Every component header is read by most of the build; the JSON record machinery belongs to
// the .cpp files that describe fields.
TEST(ComponentHeaders, DoNotIncludeTheJsonRecordHeader) {
  const std::vector<std::string> chains =
      componentHeadersIncluding(fs::path(INK_SOURCE_DIR) / "src", kJsonRecord);
  std::string text;
  for (const std::string& c : chains)
    text += c + "\n";
  EXPECT_EQ(text, "");
}

TEST(ComponentHeaders, NamesEachHeaderThatReachesTheRecordWithItsShortestChain) {
  TempDir d;
  d.write("engine/base/json_record.h", "");
  d.write("engine/base/json_record_user.h",
          "#include \"engine/base/json_record.h\"\n"
          "class Record : public ComponentT<Record> {};\n");
  d.write("engine/core/fields.h", "#include \"engine/base/json_record.h\"\n");
  d.write("engine/core/component_t.h", "");
  d.write("engine/ui/graphic.h", "#include \"engine/core/fields.h\"\n");
  // Through a base header, named from the file's own folder.
  d.write("engine/ui/image.h",
          "#include \"engine/core/component_t.h\"\n"
          "#include \"graphic.h\"\n"
          "class Image final : public ComponentT<Image, Graphic> {};\n");
  // Directly, and the shorter way is reported.
  d.write("game/cart.h",
          "#include \"engine/ui/graphic.h\"\n"
          "#include \"engine/base/json_record.h\"\n"
          "struct Cart : ComponentT<Cart> {};\n");
  d.write("game/light.h",
          "#include \"engine/core/component_t.h\"\n"
          "class Light : public ComponentT<Light> {};\n");
  // Not a component: a record may use the machinery in its header.
  d.write("game/save.h", "#include \"engine/core/fields.h\"\nstruct Save {};\n");
  // Its .cpp describes the fields.
  d.write("game/light.cpp", "#include \"game/light.h\"\n#include \"engine/core/fields.h\"\n");
  EXPECT_EQ(componentHeadersIncluding(d.path(), kJsonRecord),
            (std::vector<std::string>{
                "engine/ui/image.h -> engine/ui/graphic.h -> engine/core/fields.h -> "
                "engine/base/json_record.h",
                "game/cart.h -> engine/base/json_record.h",
            }));
}

}  // namespace
}  // namespace ink::test
