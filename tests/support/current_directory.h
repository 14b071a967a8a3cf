// A fresh temporary folder as the current directory, where the program keeps its colour file, so
// that no suite reads or writes a file of the user's or of another suite.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace testing {

// Enters a new temporary folder when built; goes back to the previous current directory and
// removes the folder with everything in it when destroyed. A suite holds one as a member and
// checks isValid() in initTestCase().
class TemporaryCurrentDirectory {
public:
    TemporaryCurrentDirectory() : m_entered(m_dir.isValid() && QDir::setCurrent(m_dir.path())) {}
    ~TemporaryCurrentDirectory() { QDir::setCurrent(m_previous); }
    TemporaryCurrentDirectory(const TemporaryCurrentDirectory&) = delete;
    TemporaryCurrentDirectory& operator=(const TemporaryCurrentDirectory&) = delete;

    bool isValid() const { return m_entered; }
    QString path() const { return m_dir.path(); }

private:
    QString m_previous = QDir::currentPath();
    QTemporaryDir m_dir;
    bool m_entered;
};

} // namespace testing
