// Reading the console's words (numbers, objects by name, operation and field arguments) and
// writing its numbers, shared by the console's commands.
#pragma once

#include <string>

#include "engine/console/console.h"
#include "engine/core/value.h"

namespace dm {

class SceneObject;

inline ConsoleResult fail(std::string text) { return {false, std::move(text)}; }

// Whole words only: "12x" is no integer, and a float is plain decimal (no hex, no "inf").
bool parseInt(const std::string& word, int& out);
bool parseFloat(const std::string& word, float& out);
std::string formatFloat(float v);

// An object by name, active or not, or by its path from a root ("Canvas/HUD/timer").
SceneObject* namedObject(World& world, const std::string& name);

// A word read as an argument of `kind` (not None); an object is named. On a fault returns
// false with why ("\"high\" is not a number", "no object named \"Ghost\"").
bool readArgument(World& world, ArgKind kind, const std::string& word, Value& out, std::string& why);

// The field commands: get, set, count, objects.
void addFieldCommands(Console& console);

}  // namespace dm
