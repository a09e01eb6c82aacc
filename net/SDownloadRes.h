#pragma once

#include <string>

// One file a downloader fetches.
struct SDownloadRes {
    enum State { Waiting = 0, InTransfer = 1, Done = 2, Failed = 3 };

    std::string address;
    // Stored and registered under this name; unique within one downloader.
    std::string fileName;
    int state = Waiting;
    // Transfers started for the current try.
    int attempts = 0;
    // A picture is kept only when it decodes; a data file (an exam paper) only from a 200
    // answer, and its bytes stay in memory for the scene that asked for it.
    bool picture = true;
    // An archive (a book) comes in ranges of kArchiveChunk bytes into "<file name>.part",
    // which a later download goes on from; the whole takes the file name once all `size`
    // bytes are there.
    bool archive = false;
    long long size = 0;
    long long received = 0;
};
