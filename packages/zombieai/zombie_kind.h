// ZombieKind: everything that tells one kind of zombie from another (a walker, a runner, a
// heavy one), in one record the agent reads. The defaults make a plain street walker; the zombie
// table fills one record per kind.
#pragma once

namespace dm {

struct ZombieKind {
  // Starting health is drawn from [minHealth, maxHealth) by whoever builds or spawns the zombie.
  int minHealth = 80;
  int maxHealth = 120;
  float walkSpeed = 1.2f;  // metres per second while it has not seen the player (heard, hurt)
  float runSpeed = 2.6f;   // metres per second once the player is in sight
  float reach = 1.4f;      // metres, flat, from its feet to the player's: where a blow lands
  int damage = 10;         // what one landed blow takes off the player
  float windUp = 0.6f;     // seconds from raising the arms to the blow: the player's window to step back
  float cooldown = 1.0f;   // seconds after a blow before the next wind-up
  float sightRange = 25.0f;  // metres
  float sightCone = 120.0f;  // degrees, the whole cone ahead of it
  float hearingRange = 30.0f;  // metres, for a shot of loudness 1
  float alertTime = 0.5f;    // seconds it stands turning toward the player before it sets off
  float turnSpeed = 270.0f;  // degrees per second when it turns on the spot
  float staggerTime = 0.4f;  // seconds a blow holds it before it carries on
  // After a stagger it shrugs off further staggers for this long, so a machine gun slows a
  // zombie down instead of pinning it for good.
  float staggerRecovery = 0.8f;
  // A blow from ahead is blocked with this chance while it is not mid-attack or staggering;
  // a blocked blow takes blockDamageScale of its damage (at least 1) and does not stagger.
  float blockChance = 0.0f;
  float blockDamageScale = 0.5f;
  // How often it looks for the player and asks for a new path while chasing. Each agent runs
  // on its own phase of these, so a horde spreads the work over the frames.
  float senseInterval = 0.2f;
  float replanInterval = 0.5f;
};

}  // namespace dm
