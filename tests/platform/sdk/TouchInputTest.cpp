/*
 * Feeds made-up touches to TouchInput and reads them back frame by frame. Each feed call queues
 * one frame; beginFrame() makes the next queued frame current and endFrame() clears it, so touches
 * can be read only between the two. The pointer position is carried from frame to frame and is the
 * base for fed moves.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/input/TouchInput.h"

namespace cp::sdk {
namespace {

TEST(TouchInput, AFedMoveLastsExactlyOneFrame) {
  TouchInput touch;
  touch.feedMove(12.0f);
  EXPECT_EQ(touch.touchCount(), 0);  // not before its frame

  touch.beginFrame();
  ASSERT_EQ(touch.touchCount(), 1);
  EXPECT_EQ(touch.touch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(touch.touch(0).deltaPosition.x, 12.0f);
  EXPECT_FLOAT_EQ(touch.touch(0).deltaPosition.y, 0.0f);
  touch.endFrame();
  EXPECT_EQ(touch.touchCount(), 0);

  touch.beginFrame();
  EXPECT_EQ(touch.touchCount(), 0);
  touch.endFrame();
}

// Starting at (100, 50), the first move gives x 110. The second adds (-4, 2) to that result and
// not to the start, giving (106, 52).
TEST(TouchInput, MovesFedTogetherPlayOutOverFramesAndThePointerFollows) {
  TouchInput touch;
  touch.setPointer(100.0f, 50.0f);
  touch.feedMove(10.0f);
  touch.feedMove(-4.0f, 2.0f);
  EXPECT_EQ(touch.queuedFrames(), 2u);

  touch.beginFrame();
  ASSERT_EQ(touch.touchCount(), 1);
  EXPECT_FLOAT_EQ(touch.touch(0).position.x, 110.0f);
  EXPECT_FLOAT_EQ(touch.pointer().x, 110.0f);
  touch.endFrame();

  touch.beginFrame();
  ASSERT_EQ(touch.touchCount(), 1);
  EXPECT_FLOAT_EQ(touch.touch(0).deltaPosition.x, -4.0f);
  EXPECT_FLOAT_EQ(touch.touch(0).position.x, 106.0f);
  EXPECT_FLOAT_EQ(touch.touch(0).position.y, 52.0f);
  EXPECT_FLOAT_EQ(touch.pointer().y, 52.0f);
  touch.endFrame();

  // Once the queue is spent a new move starts from wherever the pointer is now.
  touch.setPointer(0.0f, 0.0f);
  touch.feedMove(3.0f);
  touch.beginFrame();
  EXPECT_FLOAT_EQ(touch.touch(0).position.x, 3.0f);
}

TEST(TouchInput, AFedFrameKeepsItsTouchesAndPhases) {
  TouchInput touch;
  touch.feedFrame({Touch{0, TouchPhase::Began, {5.0f, 5.0f}, {0.0f, 0.0f}},
                   Touch{1, TouchPhase::Stationary, {9.0f, 1.0f}, {0.0f, 0.0f}}});
  touch.feedFrame({Touch{0, TouchPhase::Ended, {5.0f, 5.0f}, {0.0f, 0.0f}}});
  touch.beginFrame();
  ASSERT_EQ(touch.touchCount(), 2);
  EXPECT_EQ(touch.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(touch.touch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(touch.touch(1).fingerId, 1);
  // With several touches in a frame the pointer takes the position of the last, here x 9 and not
  // 5.
  EXPECT_FLOAT_EQ(touch.pointer().x, 9.0f);  // the last touch
  touch.endFrame();
  touch.beginFrame();
  ASSERT_EQ(touch.touchCount(), 1);
  EXPECT_EQ(touch.touch(0).phase, TouchPhase::Ended);
}

// Valid indexes run from 0 to touchCount() - 1, so even touch(0) throws while no frame is current,
// and a negative index throws too.
TEST(TouchInput, TouchOutsideTheCountThrows) {
  TouchInput touch;
  EXPECT_THROW(touch.touch(0), std::out_of_range);
  touch.feedMove(1.0f);
  touch.beginFrame();
  EXPECT_NO_THROW(touch.touch(0));
  EXPECT_THROW(touch.touch(1), std::out_of_range);
  EXPECT_THROW(touch.touch(-1), std::out_of_range);
}

}  // namespace
}  // namespace cp::sdk
