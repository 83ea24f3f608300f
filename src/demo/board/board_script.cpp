/*
 * Keeps a queue of steps per path and hands out one per request, under a mutex shared by the
 * scripting and the serving side.
 */
#include "board_script.h"

namespace kadrum::demo {

void BoardScript::Set(const std::string& path, std::vector<ScriptStep> steps, WhenUsedUp whenUsedUp)
{
    std::lock_guard lock(mutex_);
    scripts_[path] = PathScript{std::deque<ScriptStep>(steps.begin(), steps.end()), whenUsedUp};
}

void BoardScript::SetRedirectChain(const std::string& firstPath, int redirects, const std::string& target)
{
    // With 3 redirects from "/a": "/a" to "/a/1", "/a/1" to "/a/2", "/a/2" to the target. Zero
    // redirects script nothing.
    for (int hop = 0; hop < redirects; ++hop) {
        const std::string from = hop == 0 ? firstPath : firstPath + "/" + std::to_string(hop);
        const std::string to = hop + 1 == redirects ? target : firstPath + "/" + std::to_string(hop + 1);
        Set(from, {RedirectAnswer(to)}, WhenUsedUp::RepeatLast);
    }
}

void BoardScript::Clear()
{
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

ScriptStep BoardScript::Next(const std::string& path)
{
    std::lock_guard lock(mutex_);
    const auto found = scripts_.find(path);
    if (found == scripts_.end() || found->second.steps.empty()) return {};
    auto& steps = found->second.steps;
    ScriptStep step = steps.front();
    // RepeatLast keeps the final step in the queue; BoardAnswers removes it too, and later calls
    // return an empty step.
    if (steps.size() > 1 || found->second.whenUsedUp == WhenUsedUp::BoardAnswers) steps.pop_front();
    return step;
}

}  // namespace kadrum::demo
