// The icons the scenes name: every sprite a screen asks for is drawn, and drawn inside its
// rectangle. Draw lists only; no window.
#include <gtest/gtest.h>
#include <imgui.h>

#include <set>
#include <string>

#include "menus/MenuTestSupport.h"
#include "platform/engine/TreeWalk.h"
#include "platform/ui/Image.h"
#include "window/SpriteIcons.h"

namespace cp::window {
namespace {

TEST(SpriteIcons, EverySpriteTheScreensNameHasAnIcon) {
  test::MenuGame g;
  std::set<std::string> named;
  for (const char* scene : {"Intro", "MainMenu", "LevelSelection", "ObjectSelection",
                            "PlayerSelection", "Store", "GameOver"}) {
    g.open(scene);
    forEachObject(g.engine(), [&](GameObject& o) {
      if (const auto* image = o.getComponent<Image>(); image && !image->sprite.empty()) {
        named.insert(image->sprite);
      }
      return false;
    });
  }
  // The screens this covers show stars won and not, packs and balances: a walk that found
  // none of them walked nothing.
  for (const char* expected : {"star", "starPlace", "lock", "burst", "cashPocket", "diamond"}) {
    EXPECT_TRUE(named.count(expected)) << expected;
  }
  for (const std::string& sprite : named) {
    EXPECT_NE(SpriteIcons::find(sprite), nullptr) << "no icon for '" << sprite << "'";
  }
}

class IconDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {800.f, 600.f};
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();
  }
  void TearDown() override {
    ImGui::EndFrame();
    ImGui::DestroyContext(context_);
  }
  ImGuiContext* context_ = nullptr;
};

TEST_F(IconDrawing, EveryIconDrawsSomethingAndStaysInsideItsRectangle) {
  // Wide, tall and square: a tile, a bar's end, a button.
  const ImVec2 boxes[][2] = {{{20.f, 30.f}, {220.f, 110.f}},
                             {{300.f, 40.f}, {340.f, 160.f}},
                             {{400.f, 300.f}, {464.f, 364.f}}};
  for (auto e = SpriteIcons::begin(); e != SpriteIcons::end(); ++e) {
    for (const auto& box : boxes) {
      ImDrawList& list = *ImGui::GetForegroundDrawList();
      list._ResetForNewFrame();
      list.PushClipRectFullScreen();
      list.PushTextureID(ImGui::GetIO().Fonts->TexID);
      e->draw(list, box[0], box[1], IM_COL32(200, 60, 60, 255));
      ASSERT_GT(list.VtxBuffer.Size, 0) << e->name;
      // Anti-aliased edges reach a pixel or so past the shapes.
      constexpr float kFringe = 2.f;
      for (const ImDrawVert& v : list.VtxBuffer) {
        EXPECT_GE(v.pos.x, box[0].x - kFringe) << e->name;
        EXPECT_LE(v.pos.x, box[1].x + kFringe) << e->name;
        EXPECT_GE(v.pos.y, box[0].y - kFringe) << e->name;
        EXPECT_LE(v.pos.y, box[1].y + kFringe) << e->name;
      }
    }
  }
}

}  // namespace
}  // namespace cp::window
