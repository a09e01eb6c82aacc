#pragma once

// Registers the scenes of this folder with engine::SceneRegistry.
void RegisterProfileScenes();
