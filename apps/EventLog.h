// A log of what a program does, one line per event, for the end-to-end tests that watch it.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

class TEventLog {
public:
    // Binary mode: the lines end in LF alone, as the Unix tools that watch the file expect.
    void Open(const std::string& FileName) { FFile.reset(std::fopen(FileName.c_str(), "wb")); }
    bool IsOpen() const { return static_cast<bool>(FFile); }
    // Flushed at once, so a watcher sees the line while the program runs.
    void Line(const std::string& Text) {
        if (!FFile) return;
        std::fprintf(FFile.get(), "%s\n", Text.c_str());
        std::fflush(FFile.get());
    }

private:
    struct TClose {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, TClose> FFile;
};
