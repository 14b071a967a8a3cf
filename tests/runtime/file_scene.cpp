/*
 * Builds a folder tree from lines of text, runs a step on it in a forked child and reports the
 * tree in the same notation. runScene forks; in the child, play makes the entries, notes their
 * inodes, calls the step and describes what is left, then the outcome travels back through a pipe.
 * Working directory, umask, capabilities, limits and mounts are process-wide state, which is why
 * all of this happens in the child and the test process keeps its own. Failures inside the child
 * are thrown as SceneError by fail and turned into a status and text in play.
 */
#include "runtime/file_scene.h"

#include <QDataStream>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing {

namespace {

// Another user than the one running the test: "nobody", or next to it when that is the tester.
uid_t otherUser()
{
    return geteuid() == 65534 ? 65533 : 65534;
}
constexpr unsigned kHangSeconds = 10;
// Files of exactly this size are still shown in full; one byte more and bytesOf prints ...
// instead.
constexpr qsizetype kShownBytes = 64;

// A failure of the scene itself, not of the step: the run is skipped or fails with its text.
struct SceneError {
    SceneRun::Status status;
    QString why;
};

// Appends the text of the current errno, so call it straight after the failing system call.
// Callers whose failure comes from no system call set errno themselves first.
[[noreturn]] void fail(const QString& what, SceneRun::Status status = SceneRun::Status::Failed)
{
    throw SceneError{status, what + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno))};
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Writes bytes in the escapes that unquoted reads back: 32 35 35 0D 0A becomes "255\r\n" with the
// quotes, and a byte such as E9 becomes \xe9. The hex form has exactly two digits, which unquoted
// relies on.
QString quoted(const QByteArray& bytes)
{
    QString text = QStringLiteral("\"");
    for (const char c : bytes) {
        if (c == '\r')
            text += QStringLiteral("\\r");
        else if (c == '\n')
            text += QStringLiteral("\\n");
        else if (c == '"' || c == '\\')
            text += u'\\' + QChar::fromLatin1(c);
        else if (c >= 0x20 && c < 0x7f)
            text += QChar::fromLatin1(c);
        else
            text += QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QChar(u'0'));
    }
    return text + u'"';
}

QByteArray unquoted(const QString& text)
{
    const QByteArray in = text.toLatin1();
    QByteArray bytes;
    // Starts after the opening quote and stops before the closing one. For "\x41" the backslash is
    // at index 1 and x at 2; the digits at 3 and 4 give one byte, 0x41, and the loop ends at the
    // quote at 5.
    for (qsizetype i = 1; i + 1 < in.size(); ++i) {
        if (in[i] != '\\') {
            bytes += in[i];
            continue;
        }
        const char escape = in[++i];
        if (escape == 'r')
            bytes += '\r';
        else if (escape == 'n')
            bytes += '\n';
        else if (escape == 'x') {
            bytes += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else
            bytes += escape;
    }
    return bytes;
}

QString ownerOf(const struct stat& info)
{
    if (info.st_uid == geteuid() && info.st_gid == getegid())
        return QStringLiteral("me");
    if (info.st_uid == otherUser() && info.st_gid == otherUser())
        return QStringLiteral("other");
    return QStringLiteral("%1:%2").arg(info.st_uid).arg(info.st_gid);
}

QString modeOf(const struct stat& info)
{
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100644 becomes 644, padded to 0644 as the entries write it.
    return QStringLiteral("%1").arg(info.st_mode & 07777, 4, 8, QChar(u'0'));
}

QString bytesOf(const QByteArray& path, const struct stat& info)
{
    if (info.st_size > kShownBytes)
        return QStringLiteral("...");
    QByteArray bytes(kShownBytes, '\0');
    const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    const ssize_t got = fd < 0 ? -1 : read(fd, bytes.data(), bytes.size());
    if (fd >= 0)
        close(fd);
    // An empty file reads 0 bytes and shows as a pair of quotes, distinct from one that could not
    // be opened or read.
    return got < 0 ? QStringLiteral("<unreadable>") : quoted(bytes.first(got));
}

// Uses lstat, so a symbolic link is described itself and not what it points to. The field order
// has to match the entry notation, because tests compare these lines with the ones they wrote.
QString describe(const QString& shown)
{
    const QByteArray path = native(shown);
    struct stat info;
    if (lstat(path.constData(), &info) != 0)
        return shown + QStringLiteral(" missing");
    const QString owner = ownerOf(info);
    const QString mode = modeOf(info);
    if (S_ISREG(info.st_mode))
        return QStringLiteral("%1 file %2 %3 %4").arg(shown, mode, owner, bytesOf(path, info));
    if (S_ISLNK(info.st_mode)) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.constData(), target.data(), target.size());
        // A failed readlink returns -1, which is raised to 0 and shows as an empty target.
        return QStringLiteral("%1 link %2 %3")
            .arg(shown, owner, QFile::decodeName(target.first(qMax<ssize_t>(length, 0))));
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("%1 %2 %3 %4 %5:%6")
            .arg(shown, QLatin1String(S_ISCHR(info.st_mode) ? "char" : "block"), mode, owner)
            .arg(major(info.st_rdev))
            .arg(minor(info.st_rdev));
    const char* type = S_ISDIR(info.st_mode)    ? "dir"
                       : S_ISFIFO(info.st_mode) ? "fifo"
                       : S_ISSOCK(info.st_mode) ? "sock"
                                                : "other";
    return QStringLiteral("%1 %2 %3 %4").arg(shown, QLatin1String(type), mode, owner);
}

// Every path under `folder` (relative to the current directory), depth first.
void walk(const QString& folder, QStringList& paths)
{
    // The empty folder stands for the current directory but adds no "./" to the paths, so they
    // read like those in the entries. A folder that cannot be opened is still listed by its
    // parent, without its contents.
    DIR* dir = opendir(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u"..")
            continue;
        const QString path = folder.isEmpty() ? name : folder + u'/' + name;
        paths << path;
        struct stat info;
        // lstat keeps the walk from following a link to a folder, which could lead out of the
        // scene or round in a circle.
        if (lstat(native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            walk(path, paths);
    }
    closedir(dir);
}

// Opens without O_CREAT, for files the kernel provides. A failure counts as missing kernel support
// and skips the run.
void writeText(const char* path, const QByteArray& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && write(fd, text.constData(), text.size()) == text.size();
    if (fd >= 0)
        close(fd);
    if (!ok)
        fail(QStringLiteral("writing %1").arg(QLatin1String(path)), SceneRun::Status::Skipped);
}

// A tmpfs of 8 KiB on `folder`, in a mount namespace of this process's own: in a user namespace
// where the kernel allows one, else (as root) in a mount namespace alone.
void mountSmallFileSystem(const QString& folder)
{
    // Read before unshare: in a new user namespace without a map yet, both calls would return the
    // overflow id and not the tester's.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        // The kernel lets an unprivileged process write gid_map only after setgroups is denied, so
        // this line comes first.
        writeText("/proc/self/setgroups", "deny");
        // For user 1000 the map is "0 1000 1": one id, 0 inside the namespace, standing for 1000
        // outside.
        writeText("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1");
        writeText("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1");
    } else if (uid != 0 || unshare(CLONE_NEWNS) != 0) {
        fail(QStringLiteral("the kernel gives no mount namespace (unshare)"),
             SceneRun::Status::Skipped);
    }
    // Without this, a mount below a shared mount point could spread back to the namespace the test
    // came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        fail(QStringLiteral("making the mounts private"), SceneRun::Status::Skipped);
    if (mount("lumirett-test", native(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k")
        != 0)
        fail(QStringLiteral("the kernel mounts no tmpfs here"), SceneRun::Status::Skipped);
}

// Writes blocks until the kernel reports ENOSPC. A short write counts as progress, and the next
// write then meets the full file system. The cap of 1024 blocks of 4096 bytes stops at 4 MiB if
// the file is on an ordinary disk by mistake.
void fillFileSystem(int fd)
{
    const QByteArray block(4096, 'x');
    for (int written = 0; written < 1024; ++written) {
        if (write(fd, block.constData(), block.size()) >= 0)
            continue;
        if (errno == ENOSPC)
            return;
        fail(QStringLiteral("filling the file system"));
    }
    errno = 0;
    fail(QStringLiteral("the small file system did not fill"));
}

// Makes one entry with access for its owner alone; settle gives it the final mode and owner once
// the whole tree exists. `rest` is the quoted bytes, link target, first name or device number,
// depending on the type.
void makeEntry(const QStringList& fields, const QString& rest, const Scene& scene)
{
    const QByteArray path = native(fields[0]);
    const QString& type = fields[1];
    bool made = true;
    if (type == u"dir") {
        made = mkdir(path.constData(), 0700) == 0;
        // Mounted as soon as the folder exists, since the mount would hide anything made in it
        // earlier. The entry's path must equal smallFileSystem letter for letter.
        if (made && fields[0] == scene.smallFileSystem)
            mountSmallFileSystem(fields[0]);
    } else if (type == u"file") {
        // O_EXCL makes a path listed twice fail instead of overwriting the first file.
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        made = fd >= 0;
        if (made && rest == u"...")
            fillFileSystem(fd);
        else if (made) {
            const QByteArray bytes = unquoted(rest);
            made = write(fd, bytes.constData(), bytes.size()) == bytes.size();
        }
        if (fd >= 0)
            close(fd);
    } else if (type == u"link") {
        // The target is stored as written and need not exist, so dangling links can be made. It
        // resolves from the link's own folder, while a "hard" name resolves from the root.
        made = symlink(native(rest).constData(), path.constData()) == 0;
    } else if (type == u"hard") {
        made = link(native(rest).constData(), path.constData()) == 0;
    } else if (type == u"fifo") {
        made = mkfifo(path.constData(), 0600) == 0;
    } else if (type == u"char") {
        // "1:3" gives major 1 and minor 3; a missing part counts as 0.
        const QStringList device = rest.split(u':');
        made = mknod(path.constData(), S_IFCHR | 0600,
                     makedev(device.value(0).toUInt(), device.value(1).toUInt()))
               == 0;
        if (!made && errno == EPERM)
            fail(QStringLiteral("making a device node (needs root)"), SceneRun::Status::Skipped);
    } else if (type == u"sock") {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // bind creates the socket's node in the file system, and the node stays after the
        // descriptor is closed.
        made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            close(fd);
    } else {
        errno = EINVAL;
        made = false;
    }
    if (!made)
        fail(QStringLiteral("making %1 %2").arg(fields[0], type));
}

// Mode first, then the owner; a link has no mode of its own, a second name none but its file's.
void settle(const QStringList& fields)
{
    if (fields[1] == u"hard")
        return;
    const QByteArray path = native(fields[0]);
    const bool link = fields[1] == u"link";
    if (!link && chmod(path.constData(), fields[2].toUInt(nullptr, 8)) != 0)
        fail(QStringLiteral("chmod %1").arg(fields[0]));
    // A link's line has no mode, so its owner is field 2 where other types have it in field 3.
    // "me" needs no call, because this process made the entry.
    const QString& owner = fields[link ? 2 : 3];
    if (owner == u"other" && lchown(path.constData(), otherUser(), otherUser()) != 0)
        fail(QStringLiteral("giving %1 to user %2 (needs root)").arg(fields[0]).arg(otherUser()),
             SceneRun::Status::Skipped);
}

void build(const Scene& scene)
{
    QList<QStringList> settled;
    for (const QString& entry : scene.entries) {
        // The bytes or the link target are the rest of the line after the fixed fields.
        const QString type = entry.section(u' ', 1, 1);
        // The number of fields before the free text. In `a/lumirett.ini file 0644 me "2 5"` it is
        // 4, so the rest is `"2 5"` with its space kept; a link has 3 and a second name 2.
        const int fixed = type == u"hard" ? 2 : type == u"link" ? 3 : 4;
        const QStringList fields = entry.section(u' ', 0, fixed - 1).split(u' ');
        makeEntry(fields, entry.section(u' ', fixed), scene);
        // Reversed order settles the contents of a folder before the folder itself, which may lose
        // the search permission that chmod on a path inside it needs.
        settled.prepend(fields);
    }
    for (const QStringList& fields : settled)
        settle(fields);
}

// Changes the effective set alone and leaves the permitted one, so capabilities dropped for the
// step can be raised again. For an ordinary user with no permitted capabilities, both directions
// succeed and change nothing.
bool setEffectiveCapabilities(bool on)
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (auto& set : data)
        set.effective = on ? set.permitted : 0;
    return syscall(SYS_capset, &header, data) == 0;
}

QHash<QString, ino_t> inodes(const QStringList& paths)
{
    QHash<QString, ino_t> found;
    for (const QString& path : paths) {
        struct stat info;
        if (lstat(native(path).constData(), &info) == 0)
            found.insert(path, info.st_ino);
    }
    return found;
}

QStringList allPaths()
{
    QStringList paths;
    walk(QString(), paths);
    return paths;
}

// Opens every folder again, so that the test can remove the scene, whatever became of it.
void makeRemovable()
{
    setEffectiveCapabilities(true);
    for (const QString& path : allPaths()) {
        struct stat info;
        // Links are left out because chmod follows them and would change the target's mode.
        if (lstat(native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            chmod(native(path).constData(), 0755);
    }
}

// Runs in the child and lets no exception out: each ends as a status and text in the result. The
// root has to be an absolute path, since the second chdir to it starts from the scene's folder.
SceneRun play(const QString& root, const Scene& scene, const std::function<QByteArray()>& step)
{
    SceneRun run;
    try {
        if (chdir(native(root).constData()) != 0)
            fail(QStringLiteral("entering the root"));
        // Fixes the modes of files the step creates, whatever umask the tester has.
        umask(022);
        build(scene);
        // Taken before capabilities are dropped, while folders closed by their mode can still be
        // read by root. An entry missed here would later be marked as new.
        const QHash<QString, ino_t> before = inodes(allPaths());
        if (scene.unprivileged && !setEffectiveCapabilities(false))
            fail(QStringLiteral("dropping the capabilities"));
        if (chdir(native(scene.folder).constData()) != 0)
            fail(QStringLiteral("entering %1").arg(scene.folder));
        rlimit sizeLimit = {};
        getrlimit(RLIMIT_FSIZE, &sizeLimit);
        if (scene.writesFail) {
            // Writing past the size limit raises SIGXFSZ, which would kill the child. Ignored, it
            // leaves write failing with EFBIG, an error the step can handle.
            signal(SIGXFSZ, SIG_IGN);
            // The hard limit keeps its value; an unprivileged process could not raise it again
            // after the step.
            const rlimit none = {0, sizeLimit.rlim_max};
            if (setrlimit(RLIMIT_FSIZE, &none) != 0)
                fail(QStringLiteral("limiting the file size"));
        }
        run.result = step();
        setrlimit(RLIMIT_FSIZE, &sizeLimit);
        if (chdir(native(root).constData()) != 0 || !setEffectiveCapabilities(true))
            fail(QStringLiteral("returning from the step"));
        for (const QString& path : allPaths()) {
            struct stat info;
            // The inode tells a rewritten file from a replaced one: writing in place keeps it,
            // while renaming a temporary file over the path brings another inode and the mark
            // (new).
            const bool same = lstat(native(path).constData(), &info) == 0 && before.contains(path)
                              && before.value(path) == info.st_ino;
            run.after << describe(path) + (same ? QString() : QStringLiteral(" (new)"));
        }
        run.after = sortedEntries(run.after);
        run.status = SceneRun::Status::Done;
    } catch (const SceneError& error) {
        run.status = error.status;
        run.why = error.why;
    } catch (...) {
        // The status is still Failed here, its default.
        run.why = QStringLiteral("the step threw");
    }
    makeRemovable();
    return run;
}

} // namespace

QStringList sortedEntries(QStringList entries)
{
    // A second name shows as the entry it names.
    const QStringList named = entries;
    for (QString& entry : entries) {
        if (entry.section(u' ', 1, 1) != u"hard")
            continue;
        // The trailing space ends the path, so "b/farbe.ini " does not match an entry for
        // b/farbe.ini2. With `b/farbe.ini file 0644 me "1"` listed, `a/x hard b/farbe.ini` becomes
        // `a/x file 0644 me "1"`. A name without a match stays as it is.
        const QString target = entry.section(u' ', 2) + u' ';
        for (const QString& other : named) {
            if (other.startsWith(target))
                entry = entry.section(u' ', 0, 0) + u' ' + other.sliced(target.size());
        }
    }
    entries.sort();
    return entries;
}

SceneRun runScene(const QString& root, const Scene& scene, const std::function<QByteArray()>& step)
{
    SceneRun run;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        run.why = QStringLiteral("no pipe");
        return run;
    }
    // Text still buffered in stdio would be copied by fork and could be printed twice.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // Handling and blocking of signals are inherited through fork. Both are reset so that the
        // alarm really ends a hanging child.
        signal(SIGALRM, SIG_DFL);
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        sigprocmask(SIG_UNBLOCK, &alarm, nullptr);
        ::alarm(kHangSeconds);
        const SceneRun played = play(root, scene, step);
        QByteArray message;
        QDataStream out(&message, QIODevice::WriteOnly);
        // The parent reads these four values in the same order and types; change both places
        // together.
        out << int(played.status) << played.why << played.result << played.after;
        for (qsizetype sent = 0; sent < message.size();) {
            const ssize_t n = write(channel[1], message.constData() + sent,
                                    static_cast<size_t>(message.size() - sent));
            if (n <= 0 && errno != EINTR)
                _exit(2);
            sent += qMax<ssize_t>(n, 0);
        }
        // _exit skips the exit handlers and static destructors copied from the test process.
        _exit(0);
    }
    // While the parent held this end open, its read would never see the end of the data. If fork
    // failed, closing it makes the loop below end at once.
    close(channel[1]);
    QByteArray message;
    char buffer[4096];
    // Reads to the end before waiting for the child. With waitpid first, a message larger than the
    // pipe's buffer would leave both processes waiting for each other.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            message.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        run.why = QStringLiteral("no child process");
        return run;
    }
    // A child that was killed or left with an error may have sent part of a message or none, so
    // the message is decoded only after a clean exit.
    if (WIFSIGNALED(status)) {
        run.why = WTERMSIG(status) == SIGALRM
                      ? QStringLiteral("the child hung for %1 s").arg(kHangSeconds)
                      : QStringLiteral("the child died of signal %1").arg(WTERMSIG(status));
        return run;
    }
    if (WEXITSTATUS(status) != 0) {
        run.why = QStringLiteral("the child ended with %1").arg(WEXITSTATUS(status));
        return run;
    }
    QDataStream in(message);
    int played = 0;
    in >> played >> run.why >> run.result >> run.after;
    run.status = SceneRun::Status(played);
    return run;
}

} // namespace testing
