// Arguments as main() is given them, for the functions that read the command line before the
// application object takes Qt's own options out of it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace testing {

// argc and argv over bytes that live as long as the object.
class CommandLine {
public:
    explicit CommandLine(const QStringList& arguments)
    {
        for (const QString& argument : arguments)
            m_bytes.push_back(argument.toLocal8Bit());
        for (const QByteArray& bytes : m_bytes)
            m_argv.push_back(bytes.constData());
    }
    int count() const { return int(m_argv.size()); }
    const char* const* data() const { return m_argv.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<const char*> m_argv;
};

} // namespace testing
