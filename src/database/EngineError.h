#pragma once

#include <QString>

#include <stdexcept>

// An error of the table engine. The code tells callers what went wrong where it matters.
class EngineError : public std::runtime_error {
public:
    enum Code {
        General = 1,
        KeyViolation = 9729,  // a post that breaks the primary or a unique index
        NotATable = 8965,     // the file is no table of this program (or is damaged)
        Locked = 10241,       // the table is in use elsewhere
        NotFound = 8710,      // the table file does not exist
        UnknownField = 9988,
        InvalidState = 10753, // e.g. setting a field while not editing
        FilterSyntax = 9986,
    };

    EngineError(int code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}

    int code() const { return m_code; }
    QString message() const { return m_message; }
    bool isKeyViolation() const { return m_code == KeyViolation; }

private:
    int m_code;
    QString m_message;
};
