#include <DetourAlloc.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavTestLevels.h"
#include "support/CountingAllocator.h"

namespace cp::nav {
namespace {

// Detour allocates through dtAlloc (malloc underneath), which operator new never sees: count
// those calls too.
std::atomic<int> detourAllocations{0};

void* countingDetourAlloc(std::size_t size, dtAllocHint) {
  ++detourAllocations;
  return std::malloc(size);
}
void detourFree(void* p) { std::free(p); }

class DetourAllocationCounter {
 public:
  DetourAllocationCounter() : start_(detourAllocations.load()) {
    dtAllocSetCustom(countingDetourAlloc, detourFree);
  }
  ~DetourAllocationCounter() { dtAllocSetCustom(nullptr, nullptr); }
  int count() const { return detourAllocations.load() - start_; }

 private:
  int start_;
};

TEST(NavAllocation, QueriesAllocateNothing) {
  const NavMesh mesh = test::buildOrFail(test::levelWithUnreachableSpots());
  NavPath path;
  std::array<glm::vec3, 64> corners{};
  int seen = 0;

  const DetourAllocationCounter detour;
  const cp::test::AllocationCounter heap;
  // Complete, partial and invalid requests, each followed by the reads a mover makes.
  const glm::vec3 goals[] = {{5, 0, 0}, test::kIslandCenter, test::kRingCenter, {0, 0, 30}};
  for (int round = 0; round < 3; ++round) {
    for (const glm::vec3 goal : goals) {
      mesh.calculatePath({-5, 0, -6}, goal, path);
      seen += path.getCorners(corners.data(), static_cast<int>(corners.size()));
      seen += static_cast<int>(path.status());
      seen += mesh.isOnMesh(path.end()) ? 1 : 0;
      seen += mesh.raycastBlocked({-5, 0, -6}, goal) ? 1 : 0;
      seen += mesh.nearestPoint(goal).has_value() ? 1 : 0;
    }
  }
  EXPECT_EQ(heap.count(), 0u);
  EXPECT_EQ(detour.count(), 0);
  EXPECT_GT(seen, 0);
}

TEST(NavAllocation, DetourCounterSeesDetourAllocations) {
  // Without this the test above could pass with a counter that never counts.
  const DetourAllocationCounter detour;
  const NavMesh mesh = test::buildOrFail(test::openFloor());
  EXPECT_GT(detour.count(), 0);
}

}  // namespace
}  // namespace cp::nav
