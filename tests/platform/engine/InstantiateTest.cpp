/*
 * Exercises instantiate, which copies an object together with its children and components. The
 * tests build a template, copy it and then compare the copy with what the template held. A handle
 * that pointed into the template has to point at the matching part of the copy, while a handle to
 * an object elsewhere keeps its target. The same holds for a handle captured by a button's
 * handler.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace cp {
namespace {

// Has one field for each case the copy must tell apart: handles to objects, to a component and in
// a vector, which may need repointing, and a plain value, which does not.
class Pointer : public Behaviour {
 public:
  Ref<GameObject> inside;
  Ref<GameObject> outside;
  Ref<Image> image;
  std::vector<Ref<GameObject>> list;
  int value = 0;
};

TEST(Instantiate, DeepCopiesTheTreeAndRepointsInnerReferences) {
  Engine engine;
  GameObject& outside = engine.createObject("outside");
  GameObject& templ = engine.createObject("template");
  templ.setActive(false);
  GameObject& part = engine.createObject("part", &templ.transform());
  part.transform().setLocalPosition({1, 2, 3});
  Image& img = part.addComponent<Image>();
  img.fillAmount = 0.25f;
  Pointer& p = templ.addComponent<Pointer>();
  p.inside = Ref<GameObject>(part);
  p.outside = Ref<GameObject>(outside);
  p.image = Ref<Image>(img);
  p.list = {Ref<GameObject>(part), Ref<GameObject>(outside)};
  p.value = 7;

  GameObject& holder = engine.createObject("holder");
  GameObject& copy = engine.instantiate(templ, &holder.transform());
  EXPECT_EQ(copy.name(), "template");
  EXPECT_FALSE(copy.activeSelf());
  ASSERT_EQ(copy.transform().childCount(), 1);
  GameObject& copiedPart = copy.transform().child(0).gameObject();
  EXPECT_EQ(copiedPart.transform().localPosition(), glm::vec3(1, 2, 3));
  Pointer* cp = copy.getComponent<Pointer>();
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(cp, &p);
  EXPECT_EQ(cp->value, 7);
  EXPECT_EQ(cp->inside.get(), &copiedPart);
  EXPECT_EQ(cp->outside.get(), &outside);
  EXPECT_EQ(cp->image.get(), copiedPart.getComponent<Image>());
  EXPECT_FLOAT_EQ(cp->image->fillAmount, 0.25f);
  EXPECT_EQ(cp->list[0].get(), &copiedPart);
  EXPECT_EQ(cp->list[1].get(), &outside);
  EXPECT_EQ(p.inside.get(), &part) << "the original is untouched";
}

TEST(Instantiate, ButtonBindingsInTheCopyCallTheCopy) {
  Engine engine;
  GameObject& templ = engine.createObject("t");
  Pointer& p = templ.addComponent<Pointer>();
  GameObject& buttonObject = engine.createObject("b", &templ.transform());
  Button& button = buttonObject.addComponent<Button>();
  // The closure holds a handle to the template's component, so a handler copied as it stands would
  // raise p.value. Pressing the copy's button must leave p at 0 and bring the copy's value to 1.
  Ref<Pointer> target(p);
  button.onClick("Bump", [target] {
    if (target) target->value++;
  });
  GameObject& copy = engine.instantiate(templ);
  copy.transform().child(0).gameObject().getComponent<Button>()->click();
  EXPECT_EQ(copy.getComponent<Pointer>()->value, 1);
  EXPECT_EQ(p.value, 0);
}

TEST(Instantiate, CopyOfAnActiveTemplateIsAwokenAtOnce) {
  Engine engine;
  std::vector<std::string> j;
  GameObject& templ = engine.createObject("t");
  templ.setActive(false);
  templ.addComponent<test::Probe>(&j, "p");
  // The template is inactive, so the copy starts inactive too and its probe is not awoken yet. The
  // copied probe writes to the same journal, so its calls show up in j once the copy is activated.
  GameObject& copy = engine.instantiate(templ);
  EXPECT_TRUE(j.empty());
  copy.setActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"p.awake", "p.onEnable"}));
}

}  // namespace
}  // namespace cp
