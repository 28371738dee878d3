// NavTile: marks ground that moves as one piece (a stretch of street that leaps ahead of the
// player). The static colliders under its object are baked once, in the object's own frame,
// into a tile of the navigation mesh of their own; whenever the object has moved, Navigation
// takes the tile out and puts it back where the object now stands. Sends and answers nothing.
//
// The tile covers x from 0 to `length` and z from -`width` / 2 to `width` / 2 of the object's
// frame. Its ground is taken to go on past either end along x as it does from the other end,
// so those two ends are open seams that join the tiles laid before and after it. Tiles stand
// on one grid: every NavTile of a scene has the same length and width, none is turned, and each moves by
// whole tiles. A scene with NavTiles walks on them alone.
#pragma once

#include "engine/core/component.h"

namespace dm {

class NavTile : public Component {
  DM_COMPONENT(NavTile)
 public:
  float length = 60.0f;  // metres along x
  float width = 40.0f;   // metres across (z)

  static void reflect(TypeBuilder<NavTile>& t) {
    t.field("length", &NavTile::length);
    t.field("width", &NavTile::width);
  }
};

}  // namespace dm
