#pragma once

#include <mutex>
#include <string>

#include "server/lib/SmsSink.h"

// Development sink: appends "<mobile> <text>" lines to a file readable only by its owner.
class FileSmsSink : public SmsSink {
  public:
    explicit FileSmsSink(std::string path) : path_(std::move(path)) {}
    bool send(const std::string& mobile, const std::string& text) override;

  private:
    std::string path_;
    std::mutex mutex_;
};
