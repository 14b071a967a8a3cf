/*
 * Asks the C library and the dynamic loader for folders, keeping no state between calls. The home
 * and current folder are read into buffers that double on ERANGE up to a cap. They stay raw bytes;
 * userHome() merely decodes what userHomePath() finds.
 */
#include "platform/system/common/directories.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

namespace platform::directories {

namespace {

constexpr std::size_t kPasswordBufferStart = 1024;
constexpr std::size_t kPasswordBufferMax = 1024 * 1024;
constexpr std::size_t kFolderNameStart = 4096;
constexpr std::size_t kFolderNameMax = 1024 * 1024;

} // namespace

QString userHome()
{
    return QFile::decodeName(userHomePath());
}

QByteArray userHomePath()
{
    std::vector<char> buffer(kPasswordBufferStart);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // Grows from 1024 to 1048576 bytes in ten doublings; ERANGE at the cap falls through to
        // the empty result.
        if (error == ERANGE && buffer.size() < kPasswordBufferMax) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A user without an entry gives error 0 and a null `found`, so both are tested.
        if (error != 0 || !found || !found->pw_dir)
            return {};
        // pw_dir points into `buffer`, so the bytes are copied before it goes.
        return QByteArray(found->pw_dir);
    }
}

QByteArray currentFolder()
{
    for (std::size_t size = kFolderNameStart; size <= kFolderNameMax; size *= 2) {
        std::vector<char> buffer(size);
        if (::getcwd(buffer.data(), buffer.size()))
            return QByteArray(buffer.data());
        // Only ERANGE means the buffer was too small; a larger one cures no other error.
        if (errno != ERANGE)
            return {};
    }
    return {};
}

QString cLibrary()
{
    // getpid is defined by the C library only; dladdr names the object its address lies in.
    const auto libcFunction = reinterpret_cast<void*>(&::getpid);
    Dl_info info{};
    if (dladdr(libcFunction, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    // Drops the file name: "/lib/libc.so.6" gives "/lib".
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

} // namespace platform::directories
