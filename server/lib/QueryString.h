#pragma once

#include <map>
#include <optional>
#include <string>

// Strict reading of a URL's query: every name once, percent-encoding well formed, names
// and values valid UTF-8. nullopt with `error` otherwise.
class QueryString {
  public:
    static std::optional<QueryString> parse(const std::string& query, std::string& error);

    bool has(const std::string& name) const { return values_.count(name) != 0; }
    // The value, or the empty text when the name is missing.
    const std::string& get(const std::string& name) const;

  private:
    std::map<std::string, std::string> values_;
};
