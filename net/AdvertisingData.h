#pragma once

#include <string>

// The advert the home scene shows, filled from the advert list by the loading screen, with
// its period and the user's choice not to see it again. One for the process.
class AdvertisingData {
  public:
    // Whether today's local date lies in [begin, end], both "yyyy-mm-dd" (dashes optional);
    // keeps both texts and the result.
    bool CheckTime(const std::string& begin, const std::string& end);
    // The text without its dashes.
    static std::string ParsingTime(const std::string& text);
    // Today's local date as "%d%02d%02d".
    static std::string getcurrTime();
    // Sets the ready flag when the advert is complete for the device class (1 tablet, 0
    // phone) and in its period, and reads the user's no-show choice.
    void InitData(int deviceClass);
    void SetNoSee(bool noSee);
    // The settings key of the no-show choice: the advert id followed by "NoSee".
    std::string noSeeKey() const { return advertId + "NoSee"; }

    std::string padImage;
    std::string phoneImage;
    std::string padButtonImage;
    std::string phoneButtonImage;
    std::string link;
    float padX = 0;
    float padY = 0;
    float phoneX = 0;
    float phoneY = 0;
    std::string advertId;
    std::string beginTime;
    std::string endTime;
    bool notToBeSeen = false;
    bool inPeriod = false;
    bool ready = false;
    // Set once the home scene has offered the advert during this run of the program, so
    // that it slides in by itself on the first visit home only. Not stored: a new run
    // starts without it.
    bool shownThisRun = false;
};

AdvertisingData* GetAdvertisingData();
void ReleaseGetAdvertisingData();
