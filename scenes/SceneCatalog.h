#pragma once

#include <string>
#include <vector>

class ScreenTable;

// Registers every scene of the program (and the states worth showing) with the engine's
// scene registry, for the tour of scenes and the smoke test.
void RegisterScenes();

// A registered scene, or a part that several scenes carry, and its table of screens.
struct NamedScreenTable {
    std::string name;
    const ScreenTable* table = nullptr;
};

// The screen table of every registered scene (by its registered name) and of the parts
// scenes carry (the message boxes, the account panel), for the layout test. A new scene
// adds its line here.
std::vector<NamedScreenTable> ScreenTables();
