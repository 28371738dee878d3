// The player's console commands:
//
//   lookat OBJECT   turns the player's view to face the object (the middle of its shapes, or
//                   its origin when it has none): the heading through PlayerTurn, the pitch
//                   through CameraLook; prints "lookat: yaw Y pitch P" (", clamped" when the
//                   object lies past the pitch limits)
//   ahead OBJECT M  sets the object down on the player's ground M metres ahead along the way the
//                   player faces; prints "ahead: OBJECT at X Y Z"
//   shoot OBJECT    a shot from the camera at the middle of the object; prints what it struck
//                   first ("shoot: Walker1/Head health 4"), and a gore region struck takes the
//                   impact: holes, skins, loose pieces (no damage to the agent: call its Damage)
#pragma once

namespace dm {
class Console;
}

namespace dm::content {

void registerPlayerCommands(Console& console);

}  // namespace dm::content
