// Hostile settings files for the tests: a folder tree built from lines of text, a step run on it
// in a child process (on a tiny full file system of its own, or without privileges, where a case
// needs that), and the tree described afterwards in the same lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace testing {

// A scene is a list of entries, one a line, each path relative to the scene's root:
//   a dir 0755 me                            a folder, its mode and owner
//   a/lumirett.ini file 0644 me "255\r\n"    a regular file and its bytes in C escapes; ... in
//                                            place of the quoted bytes fills the file system
//   a/lumirett.ini link me ../b/farbe.ini    a symbolic link, its owner and target
//   a/lumirett.ini hard b/farbe.ini          a second name of an entry made before it (the
//                                            path from the root); described as that entry is
//   a/lumirett.ini fifo 0644 me              a FIFO; "sock" for a socket
//   a/null char 0666 me 1:3                  a character device node (root only), major:minor
// The owner is "me" (the user running the step) or "other" (user and group 65534, or 65533 when
// the test runs as 65534). Modes are
// set after every entry exists, so a folder can be read-only with files in it.
struct Scene {
    QStringList entries = {};
    // A folder among the entries that gets a file system of its own of 8 KiB before anything in
    // it is made (in a mount namespace of the child's own).
    QString smallFileSystem = {};
    // The step runs without capabilities, so that permission bits stop it even under root.
    bool unprivileged = false;
    // The step may write no byte to any file (a file size limit of 0).
    bool writesFail = false;
    // The step's current directory, relative to the root.
    QString folder = QStringLiteral("a");
};

struct SceneRun {
    enum class Status { Done, Skipped, Failed };
    Status status = Status::Failed;
    // Why the run was skipped or failed.
    QString why;
    // What the step returned.
    QByteArray result;
    // Every entry under the root afterwards, sorted, in the notation of the entries; an entry that
    // was not there before the step, or is another file afterwards, ends in " (new)". Files of more
    // than 64 bytes show ... for their bytes.
    QStringList after;
};

// Builds `scene` under the empty folder `root` in a child process, runs `step` there and
// describes the tree; the child then ends without returning into the test. A child that still
// runs after 10 seconds is killed, and the run fails. `step` runs in a forked copy of the test
// process: it does plain work only, no test macros.
SceneRun runScene(const QString& root, const Scene& scene, const std::function<QByteArray()>& step);

// `entries` sorted as SceneRun::after is, each second name ("hard") written as the entry it names.
QStringList sortedEntries(QStringList entries);

} // namespace testing
