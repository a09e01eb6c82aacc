#pragma once

namespace engine {

// The program's application object: the engine calls it at launch, when the program goes
// to the background and when it comes back. run() drives the frame loop until the
// director ends or the window is closed.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Launches, then runs frames until the end; returns the process exit code.
    int run();
    // Runs the given number of frames after launch (tests, tours); false if launch failed.
    bool launch();
    void runFrames(int count);
};

}  // namespace engine
