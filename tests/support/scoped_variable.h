#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace kadrum::test {

// Sets an environment variable until the end of the scope, then gives it its old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable() { qputenv(name_, old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    QByteArray old_;
};

}  // namespace kadrum::test
