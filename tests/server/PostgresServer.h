#pragma once

#include <string>

// A throw-away PostgreSQL server for a test: made with initdb in a temporary folder and
// reached only through a Unix socket there. PostgreSQL refuses to run as root, so when the
// tests run as root (as CI does) the server runs as the unprivileged user "nobody".
class PostgresServer {
  public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool running() const { return running_; }
    // What went wrong when it did not start.
    const std::string& problem() const { return problem_; }
    // "postgresql:///veltaro?host=FOLDER&user=veltaro".
    std::string uri() const;
    // The rows of a query through psql, one a line, columns split by '|'.
    std::string query(const std::string& sql) const;

  private:
    bool run(const std::string& command);
    std::string dir_;
    std::string problem_;
    bool running_ = false;
};
