// Smooth two-dimensional gradient noise (Perlin's improved noise) for effects that must waver
// without jumping: the same point always gives the same value, and nearby points give nearby
// values.
#pragma once

namespace dm::ambient {

// Noise at (x, y), between 0 and 1 (0.5 on every whole-number lattice point).
float perlinNoise(float x, float y);

}  // namespace dm::ambient
