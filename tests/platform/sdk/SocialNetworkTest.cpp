/*
 * Checks that SocialNetwork queues its callbacks and delivers them only from poll(), which returns
 * how many it ran. The fixture records each callback as a word in a shared event list, so a test
 * can compare both content and order. Initialisation, its failure and retry, and visibility
 * changes all go through that one queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdk/SocialNetwork.h"

namespace cp::sdk {
namespace {

class SocialNetworkTest : public ::testing::Test {
 protected:
  // Starts initialisation the way the main menu does: the init callback logs the activation
  // when the SDK came up.
  void initializeLikeTheMenu() {
    // The first callback takes no argument, so it learns the outcome from isInitialized().
    // Activation is logged only on success, since it would be dropped otherwise.
    social.initialize(
        [this] {
          events.push_back(social.isInitialized() ? "init ok" : "init failed");
          if (social.isInitialized()) social.logAppActivation();
        },
        [this](bool shown) { events.push_back(shown ? "shown" : "hidden"); });
  }

  Log log;
  // Built from log, which must therefore stay declared above it.
  SocialNetwork social{log};
  std::vector<std::string> events;
};

TEST_F(SocialNetworkTest, InitialisationCompletesAtTheNextPoll) {
  EXPECT_FALSE(social.isInitialized());
  initializeLikeTheMenu();
  EXPECT_FALSE(social.isInitialized());
  EXPECT_TRUE(events.empty());

  EXPECT_EQ(social.poll(), 1);
  EXPECT_TRUE(social.isInitialized());
  EXPECT_EQ(events, (std::vector<std::string>{"init ok"}));
  EXPECT_EQ(social.appActivations(), 1u);
  EXPECT_TRUE(log.contains("social: app activation logged"));

  EXPECT_EQ(social.poll(), 0);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(SocialNetworkTest, FailedInitialisationStillCallsBackAndCanBeRetried) {
  social.setFailInitialization(true);
  initializeLikeTheMenu();
  social.poll();
  EXPECT_FALSE(social.isInitialized());
  EXPECT_EQ(events, (std::vector<std::string>{"init failed"}));
  EXPECT_TRUE(log.contains("social: initialisation failed"));

  EXPECT_FALSE(social.logAppActivation());
  EXPECT_EQ(social.appActivations(), 0u);
  EXPECT_TRUE(log.contains("social: app activation dropped, not initialised"));

  social.setFailInitialization(false);
  initializeLikeTheMenu();
  social.poll();
  EXPECT_TRUE(social.isInitialized());
  EXPECT_EQ(social.appActivations(), 1u);

  // Up once, it stays up.
  social.setFailInitialization(true);
  // A failing attempt after a successful one does not take the network down again.
  initializeLikeTheMenu();
  social.poll();
  EXPECT_TRUE(social.isInitialized());
}

TEST_F(SocialNetworkTest, VisibilityChangesArriveInOrderAtThePoll) {
  initializeLikeTheMenu();
  social.setGameShown(false);
  social.setGameShown(true);
  EXPECT_TRUE(events.empty());
  // One initialisation callback plus two visibility changes makes three.
  EXPECT_EQ(social.poll(), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"init ok", "hidden", "shown"}));
}

TEST_F(SocialNetworkTest, WhatACallbackQueuesWaitsForTheNextPoll) {
  // The callback queues a change during the poll. That poll still returns 1 and leaves the change
  // for the next one, so a callback that queues more work cannot keep a poll going.
  social.initialize([this] { social.setGameShown(false); },
                    [this](bool shown) { events.push_back(shown ? "shown" : "hidden"); });
  EXPECT_EQ(social.poll(), 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(social.poll(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"hidden"}));
}

}  // namespace
}  // namespace cp::sdk
