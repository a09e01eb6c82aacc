#pragma once

#include <string>

// Opens every registered scene (and each of its registered states) in turn, lets it run for
// a few seconds of its own clock and writes a screenshot named after it into the folder.
// Returns the number of scenes that could not be created.
int RunSceneTour(const std::string& folder);

// Writes a screenshot into the folder every time the running scene changes.
void ScreenshotOnSceneChange(const std::string& folder);
