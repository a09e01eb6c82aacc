#pragma once

// Registers every scene of the program (and the states worth showing) with the engine's
// scene registry, for the tour of scenes and the smoke test.
void RegisterScenes();
