#pragma once

// Registers the scenes of this folder with engine::SceneRegistry.
void RegisterLearnScenes();

// For the tour: up to `count` words of the book not yet in the new-word book answered wrong,
// so that they come into it and are due for review today.
void MakeWordsDueForReview(int count);
