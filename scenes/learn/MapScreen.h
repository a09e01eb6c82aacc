#pragma once

#include "common/ui/MessageBox.h"

class LoginLayer;

namespace engine {
class ImageView;
class LayerColor;
class Node;
}  // namespace engine

// What the unit maps, the game home and the paper list do alike as they open: the maps' pale
// page the size of the screen, the veil over it while a page of the map loads, and the maps'
// music.
class MapScreen {
  public:
    // Fills `layer` with the maps' page; false when the layer failed to initialise.
    static bool fill(engine::LayerColor& layer);
    // Opens a map that may ask for a login: its page, the loading text, the message box whose
    // button calls `onClose`, and the login layer itself; false when any part failed.
    static bool open(LoginLayer& layer, MessageBox::TouchHandler onClose);
    // The veil ("loading_overlay") over the whole layer, shown; with `takesTouches`, nothing
    // under it can be pressed while it is shown.
    static engine::ImageView* addVeil(engine::Node& layer, bool takesTouches);
    // The maps' music, unless music is playing already or the child turned it off.
    static void playMusic();
};
