#pragma once

#include <string>

// What the service sends back for one request, and why (for the log; never secret).
struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::string reason;
};
