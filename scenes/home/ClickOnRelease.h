#pragma once

// The home pages' buttons act when the finger is lifted, with the button click sound. True
// when a touch of `type` (an engine::TouchEventType) is that release; the click has played.
bool clickOnRelease(int type);
