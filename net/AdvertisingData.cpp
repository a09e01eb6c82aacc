/*
 * Holds one advert for the process and decides whether it may be shown. CheckTime must run before
 * InitData, which needs the two period texts and the inPeriod result it leaves behind. The advert
 * id must be set before InitData or SetNoSee, because the no-show choice is stored under a key
 * made from it.
 */
#include "net/AdvertisingData.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/io/Settings.h"

namespace {

std::unique_ptr<AdvertisingData>& instance() {
    static std::unique_ptr<AdvertisingData> advert;
    return advert;
}

// A date read as one decimal number, as far as its digits go (a time after the date is
// ignored).
long long readDate(const std::string& digits) {
    return std::strtoll(digits.c_str(), nullptr, 10);
}

}  // namespace

AdvertisingData* GetAdvertisingData() {
    if (!instance()) {
        instance() = std::make_unique<AdvertisingData>();
    }
    return instance().get();
}

// Pointers handed out earlier are dangling after this. The next GetAdvertisingData makes a fresh
// object with its flags at their defaults.
void ReleaseGetAdvertisingData() {
    instance().reset();
}

std::string AdvertisingData::ParsingTime(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '-') {
            out.push_back(c);
        }
    }
    return out;
}

std::string AdvertisingData::getcurrTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

bool AdvertisingData::CheckTime(const std::string& begin, const std::string& end) {
    beginTime = begin;
    endTime = end;
    // With the year first and two digits each for month and day, the numbers sort like the dates.
    // An empty text reads as 0, so an empty begin is met by today while an empty end is not.
    const long long from = readDate(ParsingTime(begin));
    const long long to = readDate(ParsingTime(end));
    const long long today = readDate(ParsingTime(getcurrTime()));
    inPeriod = from <= today && today <= to;
    return inPeriod;
}

void AdvertisingData::InitData(int deviceClass) {
    if (advertId.empty() || beginTime.empty() || endTime.empty() || link.empty()) {
        return;
    }
    const bool tablet = deviceClass == 1;
    if (tablet ? (padImage.empty() || padButtonImage.empty())
               : (phoneImage.empty() || phoneButtonImage.empty())) {
        return;
    }
    if (inPeriod) {
        ready = true;
    }
    // Reached only with complete data; the early returns above leave notToBeSeen as it was.
    notToBeSeen = engine::Settings::instance().getBool(noSeeKey(), false);
}

void AdvertisingData::SetNoSee(bool noSee) {
    notToBeSeen = noSee;
    engine::Settings::instance().setBool(noSeeKey(), noSee);
}
