#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "menus/SelectionScreen.h"
#include "platform/engine/Engine.h"

namespace cp {

struct Catalogue;

// What the gun and the character selection scenes are both built of: the stage with its
// camera and the screen's controller, then the texts, bars, buttons and panels around the
// entries the scene has put on the stand.
class SelectionScene {
 public:
  // The differences between the two on screen; names are the objects' names.
  struct Layout {
    std::string title;
    glm::vec2 titleAt{0.f, 320.f};
    int titleSize = 44;
    glm::vec2 titleBox{600.f, 60.f};
    std::string nameText;
    std::string priceText;
    struct Bar {
      std::string name;
      std::string label;
    };
    std::vector<Bar> bars;  // top to bottom, in the order of the entries' properties
    glm::vec2 barsBox{420.f, 200.f};
    std::string selectLabel;
    std::string row;            // the row of entry buttons
    std::string entryButton;    // each one's name, followed by its number
    std::string buttonHandler;  // what its press is recorded and scripted as
    float rowStart = 0.f;       // x of the first button
    bool recommendedMarkers = false;
    bool scrollBar = false;
  };

  // The camera, the root `modelsName` the entries' models go under, the canvas and the
  // controller (an object named `controllerName`, carrying a `Screen`) with its click sound.
  template <class Screen>
  static SelectionScene of(Engine& engine, const std::string& modelsName,
                           const std::string& controllerName, const SelectionScreen::Rules& rules) {
    return SelectionScene(
        engine, modelsName, controllerName, rules,
        [](GameObject& go) -> SelectionScreen& { return go.addComponent<Screen>(); });
  }

  // Everything on the canvas, for the entries the controller has by now.
  void controls(const Catalogue& catalogue, const Layout& layout);

  Engine& engine;
  GameObject& models;
  GameObject& canvas;
  SelectionScreen& controller;
  AudioSource& click;

 private:
  SelectionScene(Engine& engine, const std::string& modelsName, const std::string& controllerName,
                 const SelectionScreen::Rules& rules, SelectionScreen& (*carry)(GameObject&));
  void entryRow(const Layout& layout);
};

}  // namespace cp
