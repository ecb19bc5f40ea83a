// The looks of the light-mode camps, registered by resource path for the camp
// cubes to copy: "Material/game2/dark" (camp 1, switched off) and
// "Material/game2/cube1" to "Material/game2/cube4" (camps 2 to 5).
#pragma once

// Registers the five materials in eng::Resources; calling it again changes nothing.
void RegisterLightModeMaterials();
