// The advert list: any body read as the list answer, and each element's period checked the
// way the loading screen does, on a scratch record. A period is kept as given and decides
// the record's flag; a date with dashes reads as the same date without them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/AdvertisingData.h"
#include "net/RequestCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const ServiceAnswer answer = ReadServiceAnswer(RequestKind::AdvertList, true, body);
    if (answer.outcome != ServiceOutcome::Success || !answer.json) {
        return 0;
    }
    for (const auto& element : answer.json->GetArray()) {
        if (!HasJsonText(element, "begintime") || !HasJsonText(element, "endtime")) {
            continue;
        }
        const std::string begin = JsonText(element, "begintime");
        const std::string end = JsonText(element, "endtime");
        AdvertisingData advert;
        const bool inPeriod = advert.CheckTime(begin, end);
        if (inPeriod != advert.inPeriod || advert.beginTime != begin || advert.endTime != end) {
            std::abort();
        }
        const std::string plain = AdvertisingData::ParsingTime(begin);
        if (plain.find('-') != std::string::npos || plain.size() > begin.size()) {
            std::abort();
        }
        AdvertisingData again;
        if (again.CheckTime(plain, AdvertisingData::ParsingTime(end)) != inPeriod) {
            std::abort();
        }
    }
    return 0;
}
