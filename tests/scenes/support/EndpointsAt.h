#pragma once

#include <string>

#include "net/ServiceEndpoints.h"

// Every endpoint of the program pointed at one base address (or a loopback port) for one
// test; back to the defaults at the end of the scope.
class EndpointsAt {
  public:
    explicit EndpointsAt(const std::string& base) {
        SetServiceEndpoints(ServiceEndpoints::withBase(base));
    }
    explicit EndpointsAt(int port) : EndpointsAt("http://127.0.0.1:" + std::to_string(port)) {}
    ~EndpointsAt() { SetServiceEndpoints(ServiceEndpoints::defaults()); }
    EndpointsAt(const EndpointsAt&) = delete;
    EndpointsAt& operator=(const EndpointsAt&) = delete;
};
