#pragma once

namespace cp::nav {

// How a level is voxelised and which agent the mesh is cut for. Every length is in world units;
// Recast's voxel counts are derived from these when the mesh is built.
struct NavMeshSettings {
  float cellSize = 0.3f;     // horizontal voxel size
  float cellHeight = 0.2f;   // vertical voxel size; the mesh floats about this far above floors
  float agentRadius = 0.5f;  // walkable area is pulled back this far from walls and edges
  float agentHeight = 2.0f;  // clearance needed under overhangs
  float maxClimb = 0.9f;     // highest step the agent walks up or down
  float maxSlopeDegrees = 45.0f;

  // Walkable patches smaller than this (square units) are dropped, so the tops of small crates
  // do not turn into islands that path ends could snap to.
  float minRegionArea = 4.0f;
  // Regions smaller than this are merged into a neighbour to keep the polygon count low.
  float mergeRegionArea = 20.0f;
  float maxEdgeLength = 12.0f;        // longest outline edge before it is split
  float maxEdgeError = 0.39f;         // how far a simplified outline may stray from the voxels
  float detailSampleDistance = 1.8f;  // spacing of height samples on each polygon
  float detailMaxError = 0.2f;        // how far the detail surface may stray from the voxels

  int maxQueryNodes = 2048;  // search nodes the path query may open
};

}  // namespace cp::nav
