#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's command line.
struct CommandLine {
    int windowWidth = 1024;
    int windowHeight = 768;
    std::string dataDir;            // empty: the user's XDG data folder + "/veltaro"
    std::string resourcesDir;       // the built resources (padhd/, phone/, public/)
    std::string offscreenDir;       // non-empty: render without a display, screenshots here
    bool tour = false;              // with offscreenDir: open every registered scene once
    bool headless = false;          // no pixels at all (no SDL)
    std::string renderer = "auto";  // the window's renderer: auto, hardware or software
    bool fullscreen = false;        // the whole screen (a kiosk); F11 switches back and forth
    bool mute = false;              // no sound at all, whatever the program's own switches say
    bool help = false;              // print the usage and end
    bool version = false;           // print the version and end
    std::vector<std::string> rest;  // the endpoint options, in order, for the network layer
};

// Parses argv; an error text when an option is unknown or malformed.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string* error);

// What --help prints.
extern const char kUsage[];

// The default writable folder: $XDG_DATA_HOME/veltaro, else $HOME/.local/share/veltaro.
std::string DefaultDataDir();
