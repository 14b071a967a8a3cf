// The one base of every failure the program raises: an exception that carries a message text.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that is no valid integer.
class ConvertError : public Exception {
public:
    using Exception::Exception;
};

} // namespace platform
