#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/lib/ServiceOptions.h"

// Parses the service's arguments; nullopt with `error` set on a bad or missing value.
std::optional<ServiceOptions> ParseCommandLine(const std::vector<std::string>& args,
                                               std::string& error);
std::string CommandLineUsage();
