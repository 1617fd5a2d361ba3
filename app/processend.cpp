#include "processend.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

struct Registry
{
    std::mutex tasksMutex; // guards tasks and nNext
    std::map<int, std::function<void()>> tasks;
    int nNext = 0;
    // Held while tasks run: a removal waits for a task that is running.
    std::mutex runningMutex;
};

void runTasksAtExit()
{
    ProcessEnd::finish();
}

Registry &registry()
{
    static Registry theRegistry;
    // Registered after the registry is made, so it runs before the registry
    // is destroyed.
    static const bool bHandlerSet = std::atexit(runTasksAtExit) == 0;
    static_cast<void>(bHandlerSet);
    return theRegistry;
}

} // namespace

int ProcessEnd::addTask(std::function<void()> task)
{
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.tasksMutex);
    const int nTask = ++r.nNext;
    r.tasks.emplace(nTask, std::move(task));
    return nTask;
}

void ProcessEnd::removeTask(int nTask)
{
    Registry &r = registry();
    const std::lock_guard<std::mutex> running(r.runningMutex);
    const std::lock_guard<std::mutex> lock(r.tasksMutex);
    r.tasks.erase(nTask);
}

void ProcessEnd::finish()
{
    Registry &r = registry();
    const std::lock_guard<std::mutex> running(r.runningMutex);
    std::map<int, std::function<void()>> tasks;
    {
        const std::lock_guard<std::mutex> lock(r.tasksMutex);
        tasks.swap(r.tasks);
    }
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        it->second();
}
