#pragma once

// Registers the parents' area and its pages for the tour and the smoke test.
void RegisterParentsScenes();
