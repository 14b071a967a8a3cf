/*
 * One function-local static owns the installed system; installSystem() swaps it and system() fills
 * it when empty.
 */
#include "platform/system/system.h"

namespace platform {

namespace {

std::unique_ptr<System>& installed()
{
    static std::unique_ptr<System> instance;
    return instance;
}

} // namespace

std::unique_ptr<System> installSystem(std::unique_ptr<System> system)
{
    // After null is installed, the next system() call makes the native one.
    std::swap(installed(), system);
    return system;
}

System& system()
{
    auto& instance = installed();
    if (!instance)
        instance = makeNativeSystem();
    return *instance;
}

} // namespace platform
