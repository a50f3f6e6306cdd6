/*
 * Draws an ImGui window with frame times, scene state, a filtered object tree and details of the
 * object picked in it. recordFrame fills a ring of frame times that draw averages and plots, and
 * drawTree sets the selection that draw shows below the tree.
 */
#include "window/DeveloperOverlay.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace cp::window {

namespace {

std::string typeName(const Component& c) {
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer must release it with free. On
  // failure the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : typeid(c).name();
}

// An object also passes when a descendant does, so the path down to a match stays visible.
bool matches(const ImGuiTextFilter& filter, GameObject& go) {
  if (filter.PassFilter(go.name().c_str())) return true;
  Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    if (matches(filter, t.child(i).gameObject())) return true;
  }
  return false;
}

}  // namespace

void DeveloperOverlay::recordFrame(float seconds) {
  frameMs_[next_] = seconds * 1000.f;
  // After wrapping, next_ is both the next slot to overwrite and the oldest sample.
  next_ = (next_ + 1) % frameMs_.size();
}

void DeveloperOverlay::drawTree(GameObject& go) {
  if (filter_.IsActive() && !matches(filter_, go)) return;
  Transform& t = go.transform();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (t.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
  if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  // The object's address is the node's ID, so siblings with equal names open and close separately.
  const bool expanded = ImGui::TreeNodeEx(static_cast<void*>(&go), flags, "%s", go.name().c_str());
  if (!go.activeInHierarchy()) ImGui::PopStyleColor();
  if (ImGui::IsItemClicked()) selected_ = &go;
  if (!expanded) return;
  for (int i = 0; i < t.childCount(); ++i) drawTree(t.child(i).gameObject());
  // ImGui wants a pop only for a node that was open, hence the early return above.
  ImGui::TreePop();
}

void DeveloperOverlay::draw(Engine& engine) {
  if (!open) return;
  ImGui::SetNextWindowPos({10.f, 10.f}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({340.f, 560.f}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Developer (F1)");
  float sum = 0.f;
  for (float ms : frameMs_) sum += ms;
  const float mean = sum / static_cast<float>(frameMs_.size());
  // A mean of 16 ms shows as 62.5 fps.
  ImGui::Text("%.1f fps, %.2f ms a frame", mean > 0.f ? 1000.f / mean : 0.f, mean);
  // Starting the plot at next_ makes it run from oldest to newest.
  ImGui::PlotLines("##frames", frameMs_.data(), static_cast<int>(frameMs_.size()),
                   static_cast<int>(next_), "frame ms", 0.f, 40.f, {0.f, 60.f});
  ImGui::Text("Scene %s (%d)", engine.activeSceneName().c_str(), engine.activeSceneIndex());
  ImGui::Text("Time scale %.2f, frame %llu", engine.timeScale(),
              static_cast<unsigned long long>(engine.frameCount()));
  ImGui::Separator();
  filter_.Draw("Filter");
  ImGui::BeginChild("tree", {0.f, 260.f}, true);
  for (GameObject* root : engine.roots()) drawTree(*root);
  ImGui::EndChild();
  if (GameObject* go = selected_.get()) {
    ImGui::Text("%s", go->path().c_str());
    ImGui::Text("active self %d, in hierarchy %d", go->activeSelf(), go->activeInHierarchy());
    const glm::vec3 p = go->transform().position();
    ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
    for (const auto& c : go->components()) {
      ImGui::BulletText("%s%s", typeName(*c).c_str(), c->enabled() ? "" : " (disabled)");
    }
  }
  ImGui::End();
}

}  // namespace cp::window
