#pragma once

#include "board_reply.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kadrum::demo {

// Scripted answers per path (the request target without its query), taken one per request.
// Thread-safe: tests script while the board serves.
class BoardScript {
public:
    enum class WhenUsedUp { BoardAnswers, RepeatLast };

    // Replaces the script of `path`.
    void Set(const std::string& path, std::vector<ScriptStep> steps, WhenUsedUp whenUsedUp = WhenUsedUp::BoardAnswers);
    // `redirects` redirect answers in a row: `firstPath` to firstPath + "/1", ..., the last to
    // `target`. Each hop redirects every time it is asked.
    void SetRedirectChain(const std::string& firstPath, int redirects, const std::string& target);
    void Clear();

    // The step for the next request to `path`; empty when the board answers itself.
    ScriptStep Next(const std::string& path);

private:
    struct PathScript {
        std::deque<ScriptStep> steps;
        WhenUsedUp whenUsedUp;
    };
    std::mutex mutex_;
    std::map<std::string, PathScript> scripts_;
};

}  // namespace kadrum::demo
